// The headless cost of one frame of level 20 with its full population: physics, every
// component, no rendering. Prints the peak memory of the run as well.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>

#include "level/level_flags.h"
#include "support/test_engine.h"

namespace {

// Out of line, so that a profiler can tell the measured frames from the settling ones
// (valgrind --tool=callgrind --toggle-collect='*timedFrame*').
[[gnu::noinline]] void timedFrame(mz::test::TestEngine& game) { game->runFrame(1.0f / 60.0f); }

void BM_Level20Frame(benchmark::State& state) {
  mz::test::TestEngine game(7);
  mz::LevelFlags::select(20);
  game.load("level20");
  game.frames(120);  // let the drops settle
  for (auto _ : state) timedFrame(game);
  state.counters["objects"] = double(game.scene().objectCount());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Level20Frame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_Level20SceneStart(benchmark::State& state) {
  mz::test::TestEngine game(7);
  for (auto _ : state) {
    mz::LevelFlags::select(20);
    game.load("level20");
    game.frames(2);  // the second frame takes the first physics step, which adds the walls
  }
}
BENCHMARK(BM_Level20SceneStart)->Unit(benchmark::kMillisecond);

}  // namespace
