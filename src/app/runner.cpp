#include "app/runner.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/autoplay.h"
#include "app/frame_pacer.h"
#include "app/install_paths.h"
#include "app/par_times.h"
#include "replay/replay.h"
#include "app/replay_session.h"
#include "app/submit_run.h"
#include "game/game_setup.h"
#include "level/level_flags.h"
#include "level/level_scene.h"
#include "level/maze_code.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/push.h"
#include "platform/store/settings_runs.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_language.h"

namespace mz {
namespace {

volatile std::sig_atomic_t stopFlag = 0;

void onStopSignal(int signal) { stopFlag = signal; }

}  // namespace

bool stopRequested() { return stopFlag != 0; }
int stopSignal() { return stopFlag; }

void installStopSignals() {
  std::signal(SIGTERM, onStopSignal);
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGHUP, onStopSignal);  // the terminal closed or the session ended
}

int runHeadless(Engine& engine, const Options& options, const FrameDriver& driver) {
  const int fps = options.fps.value_or(60);
  long frame = 0;
  for (long shown = 1;; ++shown)
    for (int n = FramePacer::dueAtRate(shown, fps); n > 0; --n, ++frame) {
      if (options.frames && frame >= *options.frames) return 0;
      if (stopRequested() || engine.app().quitRequested()) return 0;
      if (driver && !driver(engine)) return 0;
      engine.runFrame(FramePacer::kGameFrame);
    }
}

int runGame(const Options& options) {
#ifndef __EMSCRIPTEN__
  if (options.submit) return submitRun(options);
#endif
  installStopSignals();
  initLanguages(installedLocaleDir());
  if (options.language && !setLanguage(*options.language)) {
    std::string known;
    for (const auto& code : languages()) known += (known.empty() ? "" : ", ") + code;
    std::fprintf(stderr, "mazeroll: no translation for --language '%s' (there are: %s)\n",
                 options.language->c_str(), known.c_str());
    return 2;
  }
  EngineConfig config;
  config.assetDir = options.assetDir ? std::filesystem::path(*options.assetDir) : installedAssetDir();
  config.seed = options.seed;
  std::shared_ptr<ReplayPlayer> player;
  if (options.replay) {
    try {
      player = std::make_shared<ReplayPlayer>(loadReplay(*options.replay));
    } catch (const ReplayError& e) {
      std::fprintf(stderr, "mazeroll: %s\n", e.what());
      return 2;
    }
  }
  const std::filesystem::path dataDir =
      options.dataDir ? std::filesystem::path(*options.dataDir) : defaultDataDir();
  Log startupLog;
  startupLog.setPrintInfo(options.verbose);
  try {
    // Watching a replay never touches the saved progress.
    config.store = player ? SettingsStore::inMemory() : SettingsStore::open(dataDir, startupLog);
  } catch (const StoreLockedError& e) {
    std::fprintf(stderr, "mazeroll: %s\n", e.what());
    return 3;
  }
  auto engine = makeGameEngine(std::move(config));
  // A player's terminal gets the errors; the game's information lines only when asked.
  engine->log().setPrintInfo(options.verbose);
  if (!player) engine->exchange<RunStore>(RunStore::open(engine->store(), engine->log()));
  if (!engine->assets().sceneExists(options.scene)) {
    std::fprintf(stderr, "mazeroll: unknown scene '%s'\n", options.scene.c_str());
    return 2;
  }
  engine->push().queueToken("sim-token-" + std::to_string(engine->random().range(1 << 30)));
  for (const auto& from : options.pushMessages) engine->push().queueMessage({from, "hello"});
  // A level started directly is entered as if its level button had been pressed.
  if (const int level = levelOfScene(options.scene)) {
    LevelFlags::select(level);
    if (options.mazeCode) MazeCodes::pin(level, *MazeCode::parse(*options.mazeCode));
  }
  auto print = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  std::shared_ptr<ReplaySession> session;
  FrameDriver driver;
  if (player) {
    player->begin(*engine);
    engine->setInputHook([&](Input& input) { player->onInput(*engine, input); });
    driver = [player](Engine& e) { return (*player)(e); };
  } else {
    engine->loadSceneNow(options.scene);
    // Every run is recorded: a finished one keeps its replay in the runs table.
    session = std::make_shared<ReplaySession>(*engine, options.record.value_or(""), print);
    driver = [session](Engine& e) { return (*session)(e); };
  }
  // A person's mazes get their par from the bot; the bot's own runs (tests, the demo) need none.
  // The bot is this very binary, even after a package upgrade replaced the file on disk: its
  // par is then of the rules this game plays by.
  std::shared_ptr<ParTimes> pars;
#ifndef __EMSCRIPTEN__
  if (session && !options.autoplay) {
    pars = std::make_shared<ParTimes>(
        ParTimes::Settings{ChildProcess::kThisProgram, {"--assets", engine->assets().dir().string()}});
    driver = [session, pars](Engine& e) {
      pars->poll(e);
      return (*session)(e);
    };
  }
#endif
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
        std::fprintf(stderr, "mazeroll: cannot create %s: %s\n", settings.screenshotDir.c_str(),
                     error.message().c_str());
        return 2;
      }
    }
    settings.screenshot = screenshotHook();
    bot = std::make_shared<Autoplay>(settings);
    driver = [bot, session](Engine& e) { return (!session || (*session)(e)) && (*bot)(e); };
  }
#ifdef __EMSCRIPTEN__
  // A page's frame loop never comes back here: a run the driver ends (the bot's last level) is
  // finished, its replay kept and written, where it ends.
  if (session) {
    driver = [driver, session](Engine& e) {
      if (driver(e)) return true;
      session->end();
      return false;
    };
  }
#endif
  int code = options.mode == Options::Mode::Headless ? runHeadless(*engine, options, driver)
                                                     : runWindowed(*engine, options, driver);
  if (bot) std::fputs(bot->summary().c_str(), stdout);
  pars.reset();  // a bot still playing is stopped
  if (session) session->end();
  session.reset();
  driver = {};
  engine->setInputHook({});
  engine->store().flush();
  if (player) {
    print(player->report());
    if (code == 0 && !player->asRecorded()) code = 6;
  }
  const SettingsStore::Unsaved unsaved = engine->store().unsaved();
  const int runsLost = engine->runs().unsaved();
  engine.reset();  // the store's own last lines come before the summary below
  if (runsLost)
    std::fprintf(stderr, "mazeroll: %d finished runs could not be saved to %s and are lost\n", runsLost,
                 unsaved.file.c_str());
  if (unsaved.count)
    std::fprintf(stderr, "mazeroll: %zu changed settings could not be saved to %s and are lost\n",
                 unsaved.count, unsaved.file.c_str());
  if (unsaved.count || runsLost) return 5;  // 4 is a window that could not open
  // Saved, and stopped by a signal: 128 + its number, as shells expect of an interrupted program.
  if (code == 0 && stopSignal()) return 128 + stopSignal();
  return code;
}

}  // namespace mz
