#pragma once
// The data side of a level's maze: a grid in which every cell owns only its left and bottom
// wall, carved depth-first from the bottom-left cell, with its exit in the outer wall at the
// border cell farthest from the start. Nothing here touches the scene.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace mz {

class Random;

struct IntPos {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(IntPos, IntPos) = default;
};

struct MazeGeneratorCell {
  int32_t X = 0;
  int32_t Y = 0;
  bool floor = true;
  bool WallLeft = true;
  bool WallBottom = true;
  bool Visited = false;
  int32_t DistanceFromStart = 0;
};

// The whole grid, indexed [x][y] with x the column (0 at the left) and y the row (0 at the
// bottom). The last column and the last row are the frame: they have no floor and only hold
// the right and top outer walls, since a cell's right wall is its right neighbour's left wall.
// The playable area is x in [0, Width - 2], y in [0, Height - 2]; the start is [0, 0].
struct Maze {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<MazeGeneratorCell> cells;  // column after column: [x][y] is cells[x * Height + y]
  IntPos finishPosition;

  MazeGeneratorCell& cell(int x, int y) { return cells[static_cast<size_t>(x) * Height + y]; }
  const MazeGeneratorCell& cell(int x, int y) const { return cells[static_cast<size_t>(x) * Height + y]; }
};

struct MazeSize {
  int32_t Width;
  int32_t Height;
};

// Grid size of each level, frame row and column included; index 0 unused.
inline constexpr std::array<MazeSize, 31> kMazeSizes{{
    {0, 0},   {11, 11}, {12, 13}, {14, 15}, {16, 16}, {17, 18},  // levels 1–5
    {18, 19}, {20, 20}, {22, 21}, {22, 23}, {24, 24},            // 6–10
    {25, 25}, {26, 26}, {27, 27}, {28, 28}, {29, 29},            // 11–15
    {30, 30}, {31, 31}, {32, 32}, {33, 33}, {34, 34},            // 16–20
    {6, 60},  {6, 64},  {10, 20}, {15, 22}, {16, 23},            // 21–25
    {17, 23}, {6, 64},  {8, 64},  {10, 64}, {10, 64},            // 26–30
}};

// Order in which the level flags are tested; each set flag overwrites the size, so the last set
// one wins. Page 1 comes after page 2, and level 12 is tested after level 11.
inline constexpr std::array<int, 30> kMazeSizeFlagOrder{
    30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
    15, 14, 13, 11, 12, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,
};

// Integer in [0, n).
using RandomIndex = std::function<int(int)>;

class MazeGenerator {
 public:
  int32_t Width = 20;
  int32_t Height = 20;

  // Sizes the grid from the level flags, carves it and opens the exit. Meant to be called once
  // on a fresh generator: without a set flag the current Width × Height is kept.
  Maze GenerateMaze(const RandomIndex& randomIndex);
  Maze GenerateMaze(Random& random);

  // Carves the playable area of `maze`, a freshly set-up grid, from [0, 0]: every reached cell
  // opens one wall, towards the cell it was reached from, and gets that cell's distance + 1.
  static void RemoveWallsWithBacktracker(Maze& maze, const RandomIndex& randomIndex);
  // The same, with the draw inlined: the carving is one long chain of dependent steps.
  template <class Draw>
  static void carve(Maze& maze, Draw&& randomIndex);
  // Opens the wall between neighbouring cells a and b.
  static void RemoveWall(MazeGeneratorCell& a, MazeGeneratorCell& b);
  // Opens the outer wall of the border cell farthest from the start (the first met in scan
  // order on ties) and returns its position. Does not write maze.finishPosition.
  static IntPos PlaceMazeExit(Maze& maze);

  // The grid before carving: every cell walled, the frame row and column without floor.
  static Maze SetUpGrid(int32_t width, int32_t height);

 private:
  void chooseSizeFromLevelFlags();
};

// Scratch of the carving, kept per thread so a carving allocates nothing once warm. The flags
// are their own type rather than a char, so writing one cannot alias the cells or the random
// state and the compiler keeps those in registers.
enum class Seen : uint8_t { no, yes };
struct CarveScratch {
  std::vector<Seen> visited;
  std::vector<int32_t> stack;
};
CarveScratch& carveScratch();

// Sets of unvisited neighbours are 4 bits: 0 left, 1 bottom, 2 right, 3 top, the order in which
// they are offered to the draw. How many a set holds comes from a constant, a shift being
// quicker than a load on the carving's critical path.
constexpr int openCount(unsigned open) {
  return static_cast<int>((0x4332322132212110ull >> (open * 4)) & 15);
}
// The direction of the first, second, third and fourth unvisited neighbour of each set.
inline constexpr std::array<std::array<uint8_t, 4>, 16> kOpenDirection = [] {
  std::array<std::array<uint8_t, 4>, 16> table{};
  for (int open = 0; open < 16; ++open)
    for (int dir = 0, n = 0; dir < 4; ++dir)
      if (open & (1 << dir)) table[open][n++] = static_cast<uint8_t>(dir);
  return table;
}();

template <class Draw>
void MazeGenerator::carve(Maze& maze, Draw&& randomIndex) {
  const int height = maze.Height;
  MazeGeneratorCell* cells = maze.cells.data();

  // Visited flags in the cells' own order, between two extra columns in front and one behind:
  // the frame row and column and the extra columns count as visited, so no neighbour, nor a
  // neighbour's neighbour, needs a bounds test.
  CarveScratch& scratch = carveScratch();
  const size_t count = maze.cells.size();
  scratch.visited.assign(count + 3 * static_cast<size_t>(height), Seen::yes);
  Seen* visited = scratch.visited.data() + 2 * height;
  const size_t frameColumn = count - height;
  for (size_t column = 0; column < frameColumn; column += height)
    for (size_t i = column; i < column + height - 1; ++i)
      if (!cells[i].Visited) visited[i] = Seen::no;
  const ptrdiff_t h = height;
  const auto seen = [](const Seen* at, ptrdiff_t offset) { return static_cast<unsigned>(at[offset]); };
  const auto openAround = [&](const Seen* at) {
    return 15u ^ (seen(at, -h) | seen(at, -1) << 1 | seen(at, h) << 2 | seen(at, 1) << 3);
  };

  // The stack holds the cells carved into, never the start: a dead end is still on top when it
  // is popped the first time, and only the second pop steps back to the cell below it.
  scratch.stack.resize(count);
  int32_t* stack = scratch.stack.data();
  int depth = 0;

  // Left, bottom, right, top: the step to that neighbour, and the wall between the two, owned by
  // the upper or the right one of them. Looked up, not tested on the direction: such a branch is
  // as hard to predict as the draw.
  using Wall = bool MazeGeneratorCell::*;
  const int step[4] = {-height, -1, height, 1};
  const int wallOwner[4] = {0, 0, height, 1};
  constexpr Wall wall[4] = {&MazeGeneratorCell::WallLeft, &MazeGeneratorCell::WallBottom,
                            &MazeGeneratorCell::WallLeft, &MazeGeneratorCell::WallBottom};

  int current = 0;  // [0, 0]
  visited[0] = Seen::yes;
  cells[0].Visited = true;
  cells[0].DistanceFromStart = 0;
  int distance = 0;
  unsigned open = openAround(visited);
  do {
    if (open != 0) {
      // What each neighbour would offer once stepped into, read before the draw: the carving
      // then waits on the draw alone, not on loads after it. The cell left behind counts as
      // visited.
      const Seen* at = visited + current;
      const unsigned seenAhead = (seen(at, -2 * h) | seen(at, -h - 1) << 1 | seen(at, -h + 1) << 3) |
                                 (seen(at, -1 - h) | seen(at, -2) << 1 | seen(at, -1 + h) << 2) << 4 |
                                 (seen(at, h - 1) << 1 | seen(at, 2 * h) << 2 | seen(at, h + 1) << 3) << 8 |
                                 (seen(at, 1 - h) | seen(at, 1 + h) << 2 | seen(at, 2) << 3) << 12;
      const unsigned ahead = 0xffffu ^ (seenAhead | 0x2184u);  // the way back: right, top, left, bottom
      const int dir = kOpenDirection[open][randomIndex(openCount(open))];
      cells[current + wallOwner[dir]].*wall[dir] = false;
      current += step[dir];
      open = (ahead >> (dir * 4)) & 15u;
      visited[current] = Seen::yes;
      cells[current].Visited = true;
      cells[current].DistanceFromStart = ++distance;
      stack[depth++] = current;
    } else {
      if (depth == 0) break;  // a one-cell playable area has nothing to carve
      // A dead end just carved into is still on top: its first pop would only look at it
      // again and find nothing, so both pops happen here, the carving ending if the first
      // empties the stack.
      if (stack[depth - 1] == current && --depth == 0) break;
      current = stack[--depth];
      distance = cells[current].DistanceFromStart;
      open = openAround(visited + current);
    }
  } while (depth > 0);
}

}  // namespace mz
