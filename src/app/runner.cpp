#include "app/runner.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "app/install_paths.h"
#include "level/level_flags.h"
#include "level/level_scene.h"
#include "platform/scene_loader.h"
#include "platform/ui_language.h"

namespace mz {
namespace {

volatile std::sig_atomic_t stopFlag = 0;

void onStopSignal(int) { stopFlag = 1; }

}  // namespace

bool stopRequested() { return stopFlag != 0; }

void installStopSignals() {
  std::signal(SIGTERM, onStopSignal);
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGHUP, onStopSignal);  // the terminal closed or the session ended
}

int runHeadless(Engine& engine, const Options& options, const FrameDriver& driver) {
  for (long frame = 0; !options.frames || frame < *options.frames; ++frame) {
    if (stopRequested() || engine.app().quitRequested()) break;
    if (driver && !driver(engine)) break;
    engine.runFrame(1.0f / 60.0f);
  }
  return 0;
}

int runGame(const Options& options) {
  installStopSignals();
  initLanguages(installedLocaleDir());
  if (options.language && !setLanguage(*options.language)) {
    std::string known;
    for (const auto& code : languages()) known += (known.empty() ? "" : ", ") + code;
    std::fprintf(stderr, "mazeroll: no translation for --language '%s' (there are: %s)\n", options.language->c_str(), known.c_str());
    return 2;
  }
  EngineConfig config;
  config.assetDir = options.assetDir ? std::filesystem::path(*options.assetDir) : installedAssetDir();
  config.seed = options.seed;
  const std::filesystem::path dataDir = options.dataDir ? std::filesystem::path(*options.dataDir) : defaultDataDir();
  Log startupLog;
  try {
    config.store = SettingsStore::open(dataDir, startupLog);
  } catch (const StoreLockedError& e) {
    std::fprintf(stderr, "mazeroll: %s\n", e.what());
    return 3;
  }
  auto engine = makeGameEngine(std::move(config));
  if (!engine->assets().sceneExists(options.scene)) {
    std::fprintf(stderr, "mazeroll: unknown scene '%s'\n", options.scene.c_str());
    return 2;
  }
  engine->push().queueToken("sim-token-" + std::to_string(engine->random().range(1 << 30)));
  for (const auto& from : options.pushMessages) engine->push().queueMessage({from, "hello"});
  // A level started directly is entered as if its level button had been pressed.
  if (const int level = levelOfScene(options.scene)) LevelFlags::select(level);
  engine->loadSceneNow(options.scene);

  FrameDriver driver;
  std::shared_ptr<Autoplay> bot;
  if (options.autoplay) {
    Autoplay::Settings settings;
    settings.levels = options.levels.value_or(0);
    settings.print = [](const std::string& line) {
      std::printf("autoplay: %s\n", line.c_str());
      std::fflush(stdout);
    };
    settings.screenshotDir = options.screenshotDir.value_or("");
    if (!settings.screenshotDir.empty()) {
      std::error_code error;
      std::filesystem::create_directories(settings.screenshotDir, error);
      if (error) {
        std::fprintf(stderr, "mazeroll: cannot create %s: %s\n", settings.screenshotDir.c_str(), error.message().c_str());
        return 2;
      }
    }
    settings.screenshot = screenshotHook();
    bot = std::make_shared<Autoplay>(settings);
    driver = [bot](Engine& e) { return (*bot)(e); };
  }
  const int code = options.mode == Options::Mode::Headless ? runHeadless(*engine, options, driver)
                                                           : runWindowed(*engine, options, driver);
  if (bot) std::fputs(bot->summary().c_str(), stdout);
  engine->store().flush();
  const SettingsStore::Unsaved unsaved = engine->store().unsaved();
  engine.reset();  // the store's own last lines come before the summary below
  if (unsaved.count) {
    std::fprintf(stderr, "mazeroll: %zu changed settings could not be saved to %s and are lost\n", unsaved.count,
                 unsaved.file.c_str());
    return 4;
  }
  return code;
}

}  // namespace mz
