// Generating the largest maze (level 20, 34 × 34) from the game's random source.
#include <benchmark/benchmark.h>

#include "level/level_flags.h"
#include "maze/maze_generator.h"
#include "platform/random.h"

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

}  // namespace
