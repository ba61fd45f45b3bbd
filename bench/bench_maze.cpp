// Generating the largest maze (level 20, 34 × 34) from the game's random source, and larger ones.
#include <benchmark/benchmark.h>

#include "level/level_flags.h"
#include "maze/maze_generator.h"
#include "platform/core/random.h"

namespace {

void BM_GenerateLargestMaze(benchmark::State& state) {
  mz::LevelFlags::reset();
  mz::LevelFlags::l[20] = true;
  mz::Random random;
  random.seed(20);
  for (auto _ : state) {
    mz::Maze maze = mz::MazeGenerator{}.GenerateMaze(random);
    benchmark::DoNotOptimize(maze.finishPosition);
  }
  mz::LevelFlags::reset();
}
BENCHMARK(BM_GenerateLargestMaze)->Unit(benchmark::kMicrosecond);

// Larger grids than any level has, for how the carving scales with the cells.
void BM_GenerateMaze(benchmark::State& state) {
  mz::LevelFlags::reset();
  mz::Random random;
  random.seed(20);
  const int grid = static_cast<int>(state.range(0));
  for (auto _ : state) {
    mz::MazeGenerator generator;
    generator.Width = generator.Height = grid;
    mz::Maze maze = generator.GenerateMaze(random);
    benchmark::DoNotOptimize(maze.finishPosition);
  }
  state.counters["per_cell"] = benchmark::Counter(
      grid * grid, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GenerateMaze)->ArgName("grid")->Arg(34)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
