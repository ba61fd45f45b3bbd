// The desktop figures: how long a key takes to reach the screen, and how long quitting takes
// (the SDL quit event to a closed window, a committed store and a destroyed game). Run in an
// offscreen window (SDL_VIDEODRIVER=offscreen). CPU while paused and minimised needs a real X
// server: bench/desktop_cpu.sh.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/options.h"
#include "app/runner.h"
#include "game/game_setup.h"
#include "level/level_flags.h"
#include "platform/core/engine.h"

namespace mz {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::unique_ptr<Engine> game(const fs::path& dir, Log& log) {
  EngineConfig config;
  config.assetDir = MAZEROLL_ASSET_DIR;
  config.seed = 3;
  config.store = SettingsStore::open(dir, log);
  auto engine = makeGameEngine(std::move(config));
  engine->log().setQuiet(true);
  LevelFlags::select(1);
  engine->loadSceneNow("level1");
  return engine;
}

void pushKey(SDL_Keycode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
}

Options offscreen(long frames) {
  Options o;
  o.mode = Options::Mode::Offscreen;
  o.frames = frames;
  o.sizeGiven = true;
  return o;
}

// Escape pushed into SDL's queue until the frame that shows the pause (or its end) is on screen.
void BM_KeyToScreen(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "mazeroll-bench-latency";
  fs::remove_all(dir);
  Log log;
  auto engine = game(dir, log);
  double total = 0, worst = 0, frameTotal = 0;
  int measured = 0;
  for (auto _ : state) {
    Clock::time_point pushed;
    bool waiting = false, before = false;
    long frame = 0, pushedFrame = 0;
    runWindowed(*engine, offscreen(400), [&](Engine& e) {
      ++frame;
      if (waiting && e.paused() != before) {  // that frame has been drawn and swapped
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pushed).count();
        total += ms;
        worst = std::max(worst, ms);
        frameTotal += static_cast<double>(frame - pushedFrame);
        ++measured;
        waiting = false;
      }
      if (!waiting && frame > 10 && frame % 10 == 0 && measured < 20) {
        before = e.paused();
        waiting = true;
        pushed = Clock::now();
        pushedFrame = frame;
        pushKey(SDLK_ESCAPE);
      }
      return measured < 20;
    });
  }
  state.counters["mean_ms"] = total / std::max(1, measured);
  state.counters["worst_ms"] = worst;
  state.counters["frames"] = frameTotal / std::max(1, measured);  // frames drawn until it shows
  engine.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_KeyToScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

// The quit event until the window is closed, the store committed and the game destroyed.
void BM_Quit(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "mazeroll-bench-quit";
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    Log log;
    auto engine = game(dir, log);
    Clock::time_point asked;
    long frame = 0;
    state.ResumeTiming();
    runWindowed(*engine, offscreen(1000), [&](Engine& e) {
      if (++frame == 30) {
        e.store().setInt("settings.benchQuit", 1);  // something to commit
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        asked = Clock::now();
        SDL_PushEvent(&quit);
      }
      return true;
    });
    engine->store().flush();
    engine.reset();
    worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
  }
  state.counters["worst_ms"] = worst;
  fs::remove_all(dir);
}
BENCHMARK(BM_Quit)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mz
