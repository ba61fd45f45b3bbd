// The maze builder and the hint line in running scenes.
#include <gtest/gtest.h>

#include "level/level_flags.h"
#include "maze/cell.h"
#include "maze/hint_renderer.h"
#include "maze/maze_spawner.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Returns borrowed pointers in the order of the scene's roots. The tests turn grid positions into
// indices, so they depend on that order matching the grid.
std::vector<Object*> cellCopies(Scene& scene) {
  std::vector<Object*> copies;
  for (const auto& root : scene.roots())
    if (root->name() == "cell") copies.push_back(root.get());
  return copies;
}

// Needs a scene that has a "Maze" object with the builder on it. The maze behind it is read after
// a frame has run.
MazeSpawner& builderOf(test::TestEngine& t) { return *t.find("Maze").getComponent<MazeSpawner>(); }

TEST(MazeSpawner, LevelOneBuildsEveryGridCellWithTheCornerWallsOff) {
  test::TestEngine t;
  t.load("level1");
  t.frames(1);
  const std::vector<Object*> copies = cellCopies(t.scene());
  ASSERT_EQ(copies.size(), 121u);
  // Copies follow the grid column by column: [x, y] is copy x * 11 + y.
  const Object& corner = *copies[10 * 11 + 10];
  // Corner [10, 10] is copy 10 * 11 + 10 = 120, the last one; two units per cell put it at 20 in x
  // and z.
  EXPECT_EQ(corner.position(), Vec3(20, 0, 20));
  const Cell& cell = *corner.getComponent<Cell>();
  EXPECT_FALSE(cell.WallLeft->activeSelf());
  EXPECT_FALSE(cell.WallBottom->activeSelf());
}

// Every copy shows exactly the walls of its grid cell; the frame keeps only the outer walls,
// opened once at the exit.
TEST(MazeSpawner, CopiesShowTheGeneratedWallsAndTheFrameOnlyItsOuterWalls) {
  // The exit's place depends on the seed, and each side opens a different wall, so several seeds
  // are tried.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    test::TestEngine t(seed);
    t.load("level23");
    t.frames(1);
    const Maze& maze = *builderOf(t).maze;
    const std::vector<Object*> copies = cellCopies(t.scene());
    ASSERT_EQ(copies.size(), static_cast<size_t>(maze.Width * maze.Height));
    const int frameX = maze.Width - 1, frameY = maze.Height - 1;
    const IntPos exit = maze.finishPosition;
    for (int x = 0; x < maze.Width; ++x) {
      for (int y = 0; y < maze.Height; ++y) {
        const Cell& cell = *copies[x * maze.Height + y]->getComponent<Cell>();
        const bool left = cell.WallLeft->activeSelf(), bottom = cell.WallBottom->activeSelf();
        EXPECT_EQ(left, maze.cell(x, y).WallLeft) << x << "," << y;
        EXPECT_EQ(bottom, maze.cell(x, y).WallBottom) << x << "," << y;
        // An exit in the last playable column opens the left wall of the frame cell beside it.
        // Exits with x or y at 0 are left out because they open the playable cell's own left or
        // bottom wall: [frameX - 1, 0] opens downwards.
        const bool besideRightExit =
            x == frameX && y == exit.y && exit.x == frameX - 1 && exit.x != 0 && exit.y != 0;
        // The top-right playable corner opens to the right, so it counts for the condition above
        // and not for this one.
        const bool aboveTopExit = y == frameY && x == exit.x && exit.y == frameY - 1 && exit.x != 0 &&
                                  exit.y != 0 && exit.x != frameX - 1;
        if (x == frameX && y == frameY) {
          // The frame's corner cell borders no playable cell, so neither of its walls is ever
          // shown.
          EXPECT_FALSE(left || bottom);
        } else if (x == frameX) {
          EXPECT_FALSE(bottom);
          EXPECT_EQ(left, !besideRightExit) << "right outer wall beside row " << y;
        } else if (y == frameY) {
          EXPECT_FALSE(left);
          EXPECT_EQ(bottom, !aboveTopExit) << "top outer wall above column " << x;
        }
      }
    }
  }
}

TEST(MazeSpawner, CellSizeSpacesColumnsInXAndRowsInYAndZ) {
  test::TestEngine t;
  // This scene holds just the builder, so the level is chosen by hand. With no flag the grid would
  // be 20 × 20 and the count of 121 would fail.
  LevelFlags::l[1] = true;  // an 11 × 11 grid
  t.loadJson(R"({"objects": [
    {"name": "Maze", "components": [{"type": "MazeSpawner", "CellTemplate": "cell", "CellSize": [2, 0, 3]}]}
  ]})");
  t.frames(1);
  const std::vector<Object*> copies = cellCopies(t.scene());
  ASSERT_EQ(copies.size(), 121u);
  EXPECT_EQ(copies[0]->position(), Vec3(0, 0, 0));
  // Copy 4 * 11 + 5 = 49 is cell [4, 5]: x is 4 * 2 = 8, z is 5 * 3 = 15, and y is 5 * 0 = 0.
  EXPECT_EQ(copies[4 * 11 + 5]->position(), Vec3(8, 0, 15));
  EXPECT_EQ(copies[4 * 11 + 5]->rotation(), Quat(1, 0, 0, 0));
}

TEST(HintRenderer, TheHintButtonDrawsThePathFromTheExitToTheStart) {
  for (uint64_t seed : {11u, 12u, 13u}) {
    SCOPED_TRACE(seed);
    test::TestEngine t(seed);
    t.load("level4");
    t.frames(1);
    const MazeSpawner& builder = builderOf(t);
    const Maze& maze = *builder.maze;
    const LineRenderer& line = *t.find("Hint").getComponent<LineRenderer>();
    // The line must be empty before the click, so that the points checked below can only come from
    // the button.
    ASSERT_EQ(line.positionCount(), 0);

    t.find("HintCanvas/HintButton").getComponent<Button>()->click();

    const IntPos exit = maze.finishPosition;
    // Both ends count: an exit 30 steps from the start gives 31 points.
    ASSERT_EQ(line.positionCount(), maze.cell(exit.x, exit.y).DistanceFromStart + 1);
    EXPECT_EQ(line.positions().front(), Vec3(2.0f * exit.x, 0, 2.0f * exit.y));
    EXPECT_EQ(line.positions().back(), Vec3(0, 0, 0));
  }
}

}  // namespace
}  // namespace mz
