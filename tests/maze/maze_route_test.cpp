// The bot's routes through generated mazes: every pickup on the way, then out of the exit.

#include <gtest/gtest.h>

#include "level/level_flags.h"
#include "maze/maze_generator.h"
#include "maze/maze_route.h"
#include "platform/core/random.h"

namespace mz {
namespace {

bool adjacentOpen(const Maze& m, IntPos a, IntPos b) {
  const auto path = corridorPath(m, a, b);
  return path.size() == 2;
}

TEST(MazeRoute, VisitsEveryPickupThroughOpenCorridorsAndLeavesByTheExit) {
  const Vec3 cellSize{2, 0, 2};
  for (int level : {1, 20, 21, 30}) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      LevelFlags::reset();
      LevelFlags::select(level);
      Random random;
      random.seed(seed);
      const Maze maze = MazeGenerator().GenerateMaze(random);
      const std::vector<Vec3> coins{{2, 0.6f, 4}, {8, 0.6f, 2}, {4, 0.6f, 10}};
      const auto route = routeThrough(maze, cellSize, {0, 0.5f, 0}, coins);
      ASSERT_GE(route.size(), 3u);
      EXPECT_EQ(route.front(), Vec3(0));
      for (size_t i = 1; i + 2 < route.size(); ++i) {
        const IntPos a = cellAt(maze, cellSize, route[i - 1]), b = cellAt(maze, cellSize, route[i]);
        EXPECT_TRUE(adjacentOpen(maze, a, b)) << "level " << level << " step " << i;
      }
      for (Vec3 coin : coins) {
        const IntPos c = cellAt(maze, cellSize, coin);
        EXPECT_NE(
            std::find_if(route.begin(), route.end(), [&](Vec3 p) { return cellAt(maze, cellSize, p) == c; }),
            route.end());
      }
      // The last cell on the route is the exit; the final point lies outside the outer walls.
      const Vec3 exit = route[route.size() - 3];
      EXPECT_EQ(cellAt(maze, cellSize, exit), (IntPos{maze.finishPosition.x, maze.finishPosition.y}));
      const Vec3 out = route.back();
      const bool outside =
          out.x < -1 || out.z < -1 || out.x > 2 * (maze.Width - 1) - 1 || out.z > 2 * (maze.Height - 1) - 1;
      EXPECT_TRUE(outside) << out.x << ", " << out.z;
    }
  }
  LevelFlags::reset();
}

}  // namespace
}  // namespace mz
