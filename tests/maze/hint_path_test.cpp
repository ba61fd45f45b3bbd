/*
 * Checks the line hintPath lays from a maze's exit back to its start, on generated mazes and on
 * small hand-made grids. A hand-carved corridor numbers its cells by their place in the given
 * path, so the expected points can be written out in full. The generated case picks its grid size
 * through the shared LevelFlags and therefore resets them before each maze and at the end.
 */
#include "maze/hint_path.h"

#include <gtest/gtest.h>

#include <vector>

#include "level/level_flags.h"
#include "platform/core/random.h"

namespace mz {
namespace {

// Carves a single corridor through a fresh grid, start first, and opens its exit.
Maze corridorMaze(int width, int height, const std::vector<IntPos>& path) {
  Maze m = MazeGenerator::SetUpGrid(width, height);
  for (size_t i = 0; i < path.size(); ++i) {
    MazeGeneratorCell& c = m.cell(path[i].x, path[i].y);
    c.Visited = true;
    c.DistanceFromStart = static_cast<int>(i);
    // Path entries must follow each other as neighbours, since one shared wall is opened per step.
    if (i > 0) MazeGenerator::RemoveWall(m.cell(path[i - 1].x, path[i - 1].y), c);
  }
  // The exit is chosen by the distances set above and only returned, so it has to be stored here.
  m.finishPosition = MazeGenerator::PlaceMazeExit(m);
  return m;
}

TEST(CellPosition, RowDrivesBothYAndZ) {
  EXPECT_EQ(cellPosition({2, 0, 3}, 4, 5), (Vec3{8, 0, 15}));
  EXPECT_EQ(cellPosition({1, 1, 0}, 0, 0), (Vec3{0, 0, 0}));
}

TEST(HintPath, GeneratedMazeLineRunsFromExitToStartOneCellPerPoint) {
  const Vec3 cellSize{1, 0, 1};
  // Level 0 sets no flag and gets the default 20 × 20 grid; level 21 gives a narrow 6 × 60 one.
  for (int level : {0, 1, 21, 20}) {
    LevelFlags::reset();
    if (level > 0) LevelFlags::l[level] = true;
    Random random;
    random.seed(static_cast<uint64_t>(level) + 5);
    const Maze m = MazeGenerator{}.GenerateMaze(random);
    const IntPos f = m.finishPosition;

    const auto points = hintPath(m, cellSize);
    ASSERT_EQ(points.size(), static_cast<size_t>(m.cell(f.x, f.y).DistanceFromStart) + 1);
    EXPECT_EQ(points.front(), cellPosition(cellSize, f.x, f.y));
    EXPECT_EQ(points.back(), (Vec3{0, 0, 0}));
    for (size_t i = 1; i < points.size(); ++i) {
      // With a cell size of 1 in x and z, a skipped cell or a diagonal step would give a length
      // other than 1.
      EXPECT_FLOAT_EQ(glm::length(points[i] - points[i - 1]), 1.0f) << "level " << level;
    }
  }
  LevelFlags::reset();
}

TEST(HintPath, ExitAtTheStartGivesOnePoint) {
  const Maze m = corridorMaze(4, 4, {{0, 0}});
  ASSERT_EQ(m.finishPosition, (IntPos{0, 0}));
  EXPECT_EQ(hintPath(m, {1, 1, 0}), (std::vector<Vec3>{{0, 0, 0}}));
}

TEST(HintPath, RightExitWhoseCorridorGoesUpNeverEntersTheFrame) {
  // Exit [2, 1] opens into the frame column, whose cell lies nearer (distance 0) behind an open
  // wall; the corridor goes on upwards.
  const Maze m = corridorMaze(4, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}});
  ASSERT_EQ(m.finishPosition, (IntPos{2, 1}));
  ASSERT_FALSE(m.cell(3, 1).WallLeft);

  const Vec3 s{2, 0, 3};
  const std::vector<Vec3> expected{cellPosition(s, 2, 1), cellPosition(s, 2, 2), cellPosition(s, 1, 2),
                                   cellPosition(s, 0, 2), cellPosition(s, 0, 1), Vec3{0, 0, 0}};
  EXPECT_EQ(hintPath(m, s), expected);
}

TEST(HintPath, CellWithNoNearerNeighbourRepeatsUpToTheCap) {
  Maze m = MazeGenerator::SetUpGrid(6, 6);  // nothing carved: every wall stands
  m.finishPosition = {3, 4};
  m.cell(3, 4).DistanceFromStart = 7;
  const auto points = hintPath(m, {1, 1, 0});
  // No neighbour leads nearer, so [3, 4] fills the points up to the cap and the start comes after
  // them as one more.
  ASSERT_EQ(points.size(), kHintPathMaxCells + 1);
  EXPECT_EQ(points[kHintPathMaxCells - 1], (Vec3{3, 4, 0}));
  EXPECT_EQ(points.back(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace mz
