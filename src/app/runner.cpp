#include "app/runner.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "app/autoplay.h"
#include "app/board_sharing.h"
#include "app/frame_pacer.h"
#include "app/install_paths.h"
#include "app/par_times.h"
#include "app/replay_session.h"
#include "app/submit_run.h"
#include "game/game_setup.h"
#include "level/level_flags.h"
#include "level/level_scene.h"
#include "level/maze_code.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/push.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui_language.h"
#include "replay/replay.h"
#include "rules/run_store.h"

namespace mz {
namespace {

// A handler may interrupt any instruction, so it does nothing but write this one type that the
// standard allows it to write.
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

// The limit counts game frames, not shown ones: with frames at 120, frames 0 to 119 run, which is
// two seconds of game time. A limit of 0 returns before the driver is called at all.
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

namespace {

// What one run of the game is made of, built step by step by runGame.
struct GameRun {
  Log startupLog;  // the settings store writes its lines here, so it outlives the engine
  std::unique_ptr<Engine> engine;
  std::shared_ptr<ReplayPlayer> player;  // watching a replay instead of playing
  std::shared_ptr<ReplaySession> session;
  std::shared_ptr<ParTimes> pars;
  std::shared_ptr<Autoplay> bot;
  std::shared_ptr<BoardSharing> sharing;
  std::filesystem::path dataDir;
  FrameDriver driver;
};

void printLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The language asked for on the command line; false when it has no translation.
bool chooseLanguage(const Options& options) {
  initLanguages(installedLocaleDir());
  if (!options.language || setLanguage(*options.language)) return true;
  std::string known;
  for (const auto& code : languages()) known += (known.empty() ? "" : ", ") + code;
  std::fprintf(stderr, "mazeroll: no translation for --language '%s' (there are: %s)\n",
               options.language->c_str(), known.c_str());
  return false;
}

// The replay to watch, if one is asked for; false when it cannot be played.
bool loadReplayToWatch(const Options& options, GameRun& run) {
  if (!options.replay) return true;
  try {
    run.player = std::make_shared<ReplayPlayer>(loadReplay(*options.replay));
    return true;
  } catch (const ReplayError& e) {
    std::fprintf(stderr, "mazeroll: %s\n", e.what());
    return false;
  }
}

// The game's engine on the player's store (a scratch one when watching a replay, which never
// touches the saved progress), at the scene asked for; an exit code when it cannot start.
std::optional<int> makeEngine(const Options& options, GameRun& run) {
  EngineConfig config;
  config.assetDir = options.assetDir ? std::filesystem::path(*options.assetDir) : installedAssetDir();
  config.seed = options.seed;
  run.dataDir = options.dataDir ? std::filesystem::path(*options.dataDir) : defaultDataDir();
  run.startupLog.setPrintInfo(options.verbose);
  try {
    config.store = run.player ? SettingsStore::inMemory() : SettingsStore::open(run.dataDir, run.startupLog);
  } catch (const StoreLockedError& e) {
    std::fprintf(stderr, "mazeroll: %s\n", e.what());
    return 3;
  }
  run.engine = makeGameEngine(std::move(config));
  Engine& engine = *run.engine;
  // A player's terminal gets the errors; the game's information lines only when asked.
  engine.log().setPrintInfo(options.verbose);
  if (!run.player) engine.exchange<RunStore>(RunStore::open(engine.store(), engine.log()));
  if (!engine.assets().sceneExists(options.scene)) {
    std::fprintf(stderr, "mazeroll: unknown scene '%s'\n", options.scene.c_str());
    return 2;
  }
  engine.push().queueToken("sim-token-" + std::to_string(engine.random().range(1 << 30)));
  for (const auto& from : options.pushMessages) engine.push().queueMessage({from, "hello"});
  // A level started directly is entered as if its level button had been pressed.
  if (const int level = levelOfScene(options.scene)) {
    LevelFlags::select(level);
    if (options.mazeCode) MazeCodes::pin(level, *MazeCode::parse(*options.mazeCode));
  }
  return std::nullopt;
}

// What drives the frames: the watched replay, or the recording session around play, with the
// par times of a person's mazes.
void startPlaying(const Options& options, GameRun& run) {
  Engine& engine = *run.engine;
  if (run.player) {
    std::shared_ptr<ReplayPlayer> player = run.player;
    player->begin(engine);
    engine.setInputHook([player, &engine](Input& input) { player->onInput(engine, input); });
    run.driver = [player](Engine& e) { return (*player)(e); };
    return;
  }
  engine.loadSceneNow(options.scene);
  // Every run is recorded: a finished one keeps its replay in the runs table.
  std::shared_ptr<ReplaySession> session =
      std::make_shared<ReplaySession>(engine, options.record.value_or(""), printLine);
  run.session = session;
  run.driver = [session](Engine& e) { return (*session)(e); };
  // A person's mazes get their par from the bot; the bot's own runs (tests, the demo) need none.
  // The bot is this very binary, even after a package upgrade replaced the file on disk: its
  // par is then of the rules this game plays by.
#ifndef __EMSCRIPTEN__
  if (!options.autoplay) {
    std::shared_ptr<ParTimes> pars = std::make_shared<ParTimes>(
        ParTimes::Settings{ChildProcess::kThisProgram, {"--assets", engine.assets().dir().string()}});
    run.pars = pars;
    run.driver = [session, pars](Engine& e) {
      pars->poll(e);
      return (*session)(e);
    };
  }
#endif
}

// The autoplay bot, when asked for, plays after the session has seen each frame; false when its
// screenshot folder cannot be made.
bool startBot(const Options& options, GameRun& run) {
  if (!options.autoplay) return true;
  Autoplay::Settings settings;
  settings.levels = options.levels.value_or(0);
  settings.print = [](const std::string& line) { printLine("autoplay: " + line); };
  settings.screenshotDir = options.screenshotDir.value_or("");
  if (!settings.screenshotDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(settings.screenshotDir, error);
    if (error) {
      std::fprintf(stderr, "mazeroll: cannot create %s: %s\n", settings.screenshotDir.c_str(),
                   error.message().c_str());
      return false;
    }
  }
  settings.screenshot = screenshotHook();
  std::shared_ptr<Autoplay> bot = std::make_shared<Autoplay>(settings);
  std::shared_ptr<ReplaySession> session = run.session;
  run.bot = bot;
  run.driver = [bot, session](Engine& e) { return (!session || (*session)(e)) && (*bot)(e); };
  return true;
}

// The board client sends from threads of its own: a web build without threads has no boards.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kBoardThreads = false;
#else
constexpr bool kBoardThreads = true;
#endif

// The online boards, for the player's runs (and the bot's, where a data folder shares).
void startSharing(const Options& options, GameRun& run) {
  if (!run.session || !kBoardThreads) return;
  run.sharing = std::make_shared<BoardSharing>(*run.engine, options, run.dataDir, *run.session);
  run.driver = [sharing = run.sharing, inner = std::move(run.driver)](Engine& e) {
    sharing->poll(e);
    return !inner || inner(e);
  };
}

#ifdef __EMSCRIPTEN__
// A page's frame loop never comes back to finish: a run the driver ends (the bot's last level) is
// finished, its replay kept and written, where it ends.
void finishWhereItEnds(GameRun& run) {
  if (!run.session) return;
  run.driver = [driver = std::move(run.driver), session = run.session](Engine& e) {
    if (!driver || driver(e)) return true;
    session->end();
    return false;
  };
}
#endif

// The ball's path of the watched run, for racing it as a ghost; false when it cannot be written.
bool writePath(const Options& options, const GameRun& run) {
  std::ofstream out(*options.pathOut, std::ios::binary | std::ios::trunc);
  out << runStore(*run.engine).bestPath(run.player->replay().level, run.player->replay().code);
  if (out.flush()) return true;
  std::fprintf(stderr, "mazeroll: cannot write %s\n", options.pathOut->c_str());
  return false;
}

// Stops what drives the frames, saves, and tells what was lost; the exit code of the run that
// ended with CODE.
int finish(const Options& options, GameRun& run, int code) {
  if (run.bot) std::fputs(run.bot->summary().c_str(), stdout);
  run.pars.reset();  // a bot still playing is stopped
  if (run.session) run.session->end();
  run.session.reset();
  run.driver = {};
  run.sharing.reset();
  run.engine->setInputHook({});
  run.engine->store().flush();
  if (run.player) {
    printLine(run.player->report());
    if (code == 0 && !run.player->asRecorded()) code = 6;
    if (options.pathOut && code == 0 && !writePath(options, run)) code = 1;
  }
  const SettingsStore::Unsaved unsaved = run.engine->store().unsaved();
  const int runsLost = runStore(*run.engine).unsaved();
  run.engine.reset();  // the store's own last lines come before the summary below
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

}  // namespace

int runGame(const Options& options) {
#ifndef __EMSCRIPTEN__
  if (options.submit) return submitRun(options);
#endif
  installStopSignals();
  if (!chooseLanguage(options)) return 2;
  GameRun run;
  if (!loadReplayToWatch(options, run)) return 2;
  if (const std::optional<int> failed = makeEngine(options, run)) return *failed;
  startPlaying(options, run);
  if (!startBot(options, run)) return 2;
  startSharing(options, run);
#ifdef __EMSCRIPTEN__
  finishWhereItEnds(run);
#endif
  const int code = options.mode == Options::Mode::Headless ? runHeadless(*run.engine, options, run.driver)
                                                           : runWindowed(*run.engine, options, run.driver);
  return finish(options, run, code);
}

}  // namespace mz
