#include "maze/maze_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <string>
#include <vector>

#include "level/level_flags.h"
#include "platform/core/random.h"

namespace mz {
namespace {

class MazeGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { LevelFlags::reset(); }
  void TearDown() override { LevelFlags::reset(); }
};

void setFlags(std::initializer_list<int> levels) {
  LevelFlags::reset();
  for (int n : levels) LevelFlags::l[n] = true;
}

Maze generate(uint64_t seed) {
  Random random;
  random.seed(seed);
  return MazeGenerator{}.GenerateMaze(random);
}

// Draws come from a script; every count asked for is recorded.
struct ScriptedRandom {
  std::vector<int> picks;
  std::vector<int> counts;
  RandomIndex source() {
    return [this](int n) {
      const int pick = counts.size() < picks.size() ? picks[counts.size()] : 0;
      counts.push_back(n);
      return pick;
    };
  }
};

struct OuterWall {
  char side;  // 'L', 'B', 'R', 'T'
  int x, y;   // the playable cell it encloses
  friend bool operator==(const OuterWall&, const OuterWall&) = default;
};

std::vector<OuterWall> openOuterWalls(const Maze& m) {
  std::vector<OuterWall> open;
  for (int y = 0; y < m.Height - 1; ++y) {
    if (!m.cell(0, y).WallLeft) open.push_back({'L', 0, y});
    if (!m.cell(m.Width - 1, y).WallLeft) open.push_back({'R', m.Width - 2, y});
  }
  for (int x = 0; x < m.Width - 1; ++x) {
    if (!m.cell(x, 0).WallBottom) open.push_back({'B', x, 0});
    if (!m.cell(x, m.Height - 1).WallBottom) open.push_back({'T', x, m.Height - 2});
  }
  return open;
}

// Neighbours of a playable cell behind open walls, inside the playable area.
std::vector<IntPos> corridorNeighbours(const Maze& m, int x, int y) {
  std::vector<IntPos> out;
  if (x > 0 && !m.cell(x, y).WallLeft) out.push_back({x - 1, y});
  if (y > 0 && !m.cell(x, y).WallBottom) out.push_back({x, y - 1});
  if (x + 1 < m.Width - 1 && !m.cell(x + 1, y).WallLeft) out.push_back({x + 1, y});
  if (y + 1 < m.Height - 1 && !m.cell(x, y + 1).WallBottom) out.push_back({x, y + 1});
  return out;
}

struct SizeCase {
  std::vector<int> flags;
  int width, height;
};

TEST_F(MazeGeneratorTest, SizeFollowsTheLastSetFlagInTestOrder) {
  const SizeCase cases[] = {
      {{}, 20, 20},  // no flag: the generator's defaults
      {{1}, 11, 11},      {{20}, 34, 34},    {{21}, 6, 60},
      {{26}, 17, 23},     {{5, 25}, 17, 18},  // page 1 is tested after page 2
      {{11, 12}, 26, 26},                     // l12 is tested after l11
      {{13, 11}, 25, 25}, {{1, 30}, 11, 11},
  };
  for (const auto& c : cases) {
    LevelFlags::reset();
    for (int n : c.flags) LevelFlags::l[n] = true;
    const Maze maze = generate(1);
    EXPECT_EQ(maze.Width, c.width) << ::testing::PrintToString(c.flags);
    EXPECT_EQ(maze.Height, c.height) << ::testing::PrintToString(c.flags);
    EXPECT_EQ(maze.cells.size(), static_cast<size_t>(c.width) * c.height);
  }
}

TEST_F(MazeGeneratorTest, EveryLevelFlagAloneGivesItsOwnSize) {
  for (int level = 1; level <= 30; ++level) {
    setFlags({level});
    MazeGenerator generator;
    generator.GenerateMaze([](int) { return 0; });
    EXPECT_EQ(generator.Width, kMazeSizes[level].Width) << "level " << level;
    EXPECT_EQ(generator.Height, kMazeSizes[level].Height) << "level " << level;
  }
}

TEST_F(MazeGeneratorTest, CellsKnowTheirOwnPosition) {
  setFlags({2});  // 12 × 13: a non-square grid catches swapped indices
  const Maze maze = generate(3);
  for (int x = 0; x < maze.Width; ++x) {
    for (int y = 0; y < maze.Height; ++y) {
      EXPECT_EQ(maze.cell(x, y).X, x);
      EXPECT_EQ(maze.cell(x, y).Y, y);
    }
  }
}

// Invariants every generated maze holds, over sizes of both pages and several seeds.
class GeneratedMazeTest : public MazeGeneratorTest,
                          public ::testing::WithParamInterface<std::tuple<int, uint64_t>> {};

TEST_P(GeneratedMazeTest, PlayableAreaIsASpanningTreeWithCorridorDistances) {
  const auto [level, seed] = GetParam();
  if (level > 0) setFlags({level});
  const Maze m = generate(seed);
  const int playable = (m.Width - 1) * (m.Height - 1);

  int openInnerWalls = 0;
  for (int x = 0; x < m.Width - 1; ++x) {
    for (int y = 0; y < m.Height - 1; ++y) {
      if (x > 0 && !m.cell(x, y).WallLeft) ++openInnerWalls;
      if (y > 0 && !m.cell(x, y).WallBottom) ++openInnerWalls;
    }
  }
  EXPECT_EQ(openInnerWalls, playable - 1);

  // Breadth-first from the start: reaches every cell, at its stored distance.
  std::vector<int> bfs(m.cells.size(), -1);
  std::queue<IntPos> queue;
  bfs[0] = 0;
  queue.push({0, 0});
  int reached = 0;
  while (!queue.empty()) {
    const IntPos p = queue.front();
    queue.pop();
    ++reached;
    for (IntPos n : corridorNeighbours(m, p.x, p.y)) {
      int& d = bfs[static_cast<size_t>(n.x) * m.Height + n.y];
      if (d < 0) {
        d = bfs[static_cast<size_t>(p.x) * m.Height + p.y] + 1;
        queue.push(n);
      }
    }
  }
  ASSERT_EQ(reached, playable);

  for (int x = 0; x < m.Width - 1; ++x) {
    for (int y = 0; y < m.Height - 1; ++y) {
      const MazeGeneratorCell& c = m.cell(x, y);
      EXPECT_TRUE(c.Visited);
      EXPECT_TRUE(c.floor);
      EXPECT_EQ(c.DistanceFromStart, bfs[static_cast<size_t>(x) * m.Height + y]);
      if (x == 0 && y == 0) continue;
      int nearer = 0;
      for (IntPos n : corridorNeighbours(m, x, y)) {
        const int d = m.cell(n.x, n.y).DistanceFromStart;
        if (d == c.DistanceFromStart - 1) {
          ++nearer;
        } else {
          EXPECT_EQ(d, c.DistanceFromStart + 1) << "[" << x << ", " << y << "]";
        }
      }
      EXPECT_EQ(nearer, 1) << "[" << x << ", " << y << "]";
    }
  }
}

TEST_P(GeneratedMazeTest, FrameKeepsOnlyTheOuterWallsAndOneIsOpen) {
  const auto [level, seed] = GetParam();
  if (level > 0) setFlags({level});
  const Maze m = generate(seed);
  const IntPos f = m.finishPosition;

  const auto open = openOuterWalls(m);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].x, f.x);
  EXPECT_EQ(open[0].y, f.y);

  const int top = m.Height - 1, right = m.Width - 1;
  const MazeGeneratorCell& corner = m.cell(right, top);
  EXPECT_FALSE(corner.floor || corner.WallLeft || corner.WallBottom);
  for (int x = 0; x < right; ++x) {
    const MazeGeneratorCell& c = m.cell(x, top);
    EXPECT_FALSE(c.floor || c.WallLeft || c.Visited || c.DistanceFromStart != 0) << "x " << x;
  }
  for (int y = 0; y < top; ++y) {
    const MazeGeneratorCell& c = m.cell(right, y);
    EXPECT_FALSE(c.floor || c.WallBottom || c.Visited || c.DistanceFromStart != 0) << "y " << y;
  }

  // The exit is the farthest border cell.
  int farthest = 0;
  for (int x = 0; x < right; ++x) {
    for (int y = 0; y < top; ++y) {
      if (x == 0 || y == 0 || x == right - 1 || y == top - 1) {
        farthest = std::max(farthest, m.cell(x, y).DistanceFromStart);
      }
    }
  }
  EXPECT_EQ(m.cell(f.x, f.y).DistanceFromStart, farthest);
}

INSTANTIATE_TEST_SUITE_P(LevelsAndSeeds, GeneratedMazeTest,
                         ::testing::Combine(::testing::Values(0, 1, 2, 20, 21, 23, 29),
                                            ::testing::Values(1u, 2u, 99u)));

TEST_F(MazeGeneratorTest, RemoveWallOpensTheWallOwnedByTheUpperOrRightCell) {
  Maze m = MazeGenerator::SetUpGrid(4, 4);
  MazeGenerator::RemoveWall(m.cell(1, 1), m.cell(1, 2));  // b above a
  MazeGenerator::RemoveWall(m.cell(2, 1), m.cell(2, 0));  // b below a
  MazeGenerator::RemoveWall(m.cell(0, 0), m.cell(1, 0));  // b right of a
  MazeGenerator::RemoveWall(m.cell(1, 2), m.cell(0, 2));  // b left of a
  EXPECT_FALSE(m.cell(1, 2).WallBottom);
  EXPECT_FALSE(m.cell(2, 1).WallBottom);
  EXPECT_FALSE(m.cell(1, 0).WallLeft);
  EXPECT_FALSE(m.cell(1, 2).WallLeft);
  EXPECT_TRUE(m.cell(1, 1).WallBottom && m.cell(2, 0).WallBottom && m.cell(0, 0).WallLeft &&
              m.cell(0, 2).WallLeft);
}

// A 3 × 3 playable area whose corners [0, 2], [2, 2] and [2, 0] are marked as visited, so the
// centre [1, 1], reached as start → [1, 0] → [1, 1], has three dead ends around it.
TEST_F(MazeGeneratorTest, CarvingPushesTheChosenCellAndNeverRevisitsAPoppedOne) {
  Maze m = MazeGenerator::SetUpGrid(4, 4);
  for (IntPos p : {IntPos{0, 2}, IntPos{2, 2}, IntPos{2, 0}}) m.cell(p.x, p.y).Visited = true;
  ScriptedRandom random{.picks = {0, 0, 0, 0}, .counts = {}};
  MazeGenerator::RemoveWallsWithBacktracker(m, random.source());

  // Start: right, top. [1, 0]: top. Centre: left, right, top. The left dead end is popped
  // twice, the second pop returns the centre, which carves right with two choices left.
  // That dead end's second pop returns [1, 0], emptying the stack: the carving ends there and
  // the centre is never looked at again, so the top dead end stays unreached.
  EXPECT_EQ(random.counts, (std::vector<int>{2, 1, 3, 2}));
  EXPECT_EQ(m.cell(0, 1).DistanceFromStart, 3);
  EXPECT_EQ(m.cell(2, 1).DistanceFromStart, 3);
  EXPECT_FALSE(m.cell(1, 1).WallLeft);
  EXPECT_FALSE(m.cell(2, 1).WallLeft);
  EXPECT_FALSE(m.cell(1, 2).Visited);
  EXPECT_TRUE(m.cell(1, 2).WallBottom);
}

TEST_F(MazeGeneratorTest, CarvingEndsWithoutReturningToTheStart) {
  // 3 × 2 playable area with [1, 1] marked: the start's second neighbour [0, 1] can only be
  // reached from the start itself, which is never pushed.
  Maze m = MazeGenerator::SetUpGrid(4, 3);
  m.cell(1, 1).Visited = true;
  ScriptedRandom random;
  MazeGenerator::RemoveWallsWithBacktracker(m, random.source());
  EXPECT_EQ(random.counts, (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(m.cell(2, 1).DistanceFromStart, 3);
  EXPECT_FALSE(m.cell(0, 1).Visited);
}

TEST_F(MazeGeneratorTest, OneCellPlayableAreaCarvesNothing) {
  Maze m = MazeGenerator::SetUpGrid(2, 2);
  ScriptedRandom random;
  MazeGenerator::RemoveWallsWithBacktracker(m, random.source());
  EXPECT_TRUE(random.counts.empty());
  EXPECT_EQ(MazeGenerator::PlaceMazeExit(m), (IntPos{0, 0}));
}

// Exit placement on a prepared 6 × 5 grid (playable x 0..4, y 0..3) with chosen distances.
struct ExitCase {
  std::string name;
  std::vector<std::pair<IntPos, int>> distances;
  OuterWall expected;
};

TEST_F(MazeGeneratorTest, ExitIsTheFirstFarthestBorderCellInScanOrder) {
  const ExitCase cases[] = {
      {"all at the start", {}, {'L', 0, 0}},
      {"top row before bottom row", {{{2, 0}, 5}, {{2, 3}, 5}}, {'T', 2, 3}},
      {"lower x first", {{{3, 3}, 5}, {{1, 0}, 5}}, {'B', 1, 0}},
      {"rows before columns", {{{0, 2}, 5}, {{3, 0}, 5}}, {'B', 3, 0}},
      {"right column before left column", {{{0, 2}, 5}, {{4, 2}, 5}}, {'R', 4, 2}},
      {"lower y first in the columns", {{{4, 2}, 5}, {{0, 1}, 5}}, {'L', 0, 1}},
      {"strictly farther wins later", {{{1, 3}, 4}, {{0, 2}, 6}}, {'L', 0, 2}},
      {"inner cells never count", {{{2, 2}, 9}, {{1, 0}, 1}}, {'B', 1, 0}},
      {"top-left corner opens left", {{{0, 3}, 7}}, {'L', 0, 3}},
      {"bottom-right corner opens down", {{{4, 0}, 7}}, {'B', 4, 0}},
      {"top-right corner opens right", {{{4, 3}, 7}}, {'R', 4, 3}},
  };
  for (const auto& c : cases) {
    Maze m = MazeGenerator::SetUpGrid(6, 5);
    for (const auto& [p, d] : c.distances) m.cell(p.x, p.y).DistanceFromStart = d;
    const IntPos exit = MazeGenerator::PlaceMazeExit(m);
    EXPECT_EQ(exit, (IntPos{c.expected.x, c.expected.y})) << c.name;
    EXPECT_EQ(openOuterWalls(m), std::vector<OuterWall>{c.expected}) << c.name;
    EXPECT_EQ(m.finishPosition, IntPos{}) << c.name;
  }
}

}  // namespace
}  // namespace mz
