#pragma once
// The data side of a level's maze: a grid in which every cell owns only its left and bottom
// wall, carved depth-first from the bottom-left cell, with its exit in the outer wall at the
// border cell farthest from the start. Nothing here touches the scene.

#include <algorithm>
#include <array>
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

// Scratch of the carving, kept per thread so a carving allocates nothing once warm.
struct CarveScratch {
  std::vector<uint8_t> visited;
  std::vector<int32_t> stack;
};
CarveScratch& carveScratch();

template <class Draw>
void MazeGenerator::carve(Maze& maze, Draw&& randomIndex) {
  const int height = maze.Height;
  MazeGeneratorCell* cells = maze.cells.data();

  // Visited flags in the cells' own order behind one extra column: the frame row and column
  // and that extra column count as visited, so no neighbour needs a bounds test. The left
  // neighbour of column 0 falls into the extra column, the bottom neighbour of row 0 into the
  // frame row of the column before (or the extra column).
  CarveScratch& scratch = carveScratch();
  const size_t count = maze.cells.size();
  scratch.visited.resize(count + height);
  uint8_t* visited = scratch.visited.data() + height;
  std::fill(scratch.visited.begin(), scratch.visited.begin() + height, 1);
  for (size_t i = 0; i < count; ++i) visited[i] = cells[i].Visited;
  for (int x = 0; x < maze.Width; ++x) visited[x * height + height - 1] = 1;
  std::fill(visited + (maze.Width - 1) * height, visited + count, 1);

  // The stack holds the cells carved into, never the start: a dead end is still on top when it
  // is popped the first time, and only the second pop steps back to the cell below it.
  scratch.stack.resize(count);
  int32_t* stack = scratch.stack.data();
  int depth = 0;

  int current = 0;  // [0, 0]
  visited[0] = 1;
  cells[0].Visited = true;
  cells[0].DistanceFromStart = 0;
  int distance = 0;
  do {
    // Offered in the order left, bottom, right, top, each with the wall it opens: the one
    // owned by the upper or the right cell of the two. No branch on the pick.
    const int left = current - height, bottom = current - 1, right = current + height, top = current + 1;
    int unvisited[4];
    bool* wall[4];
    int n = 0;
    unvisited[n] = left;
    wall[n] = &cells[current].WallLeft;
    n += !visited[left];
    unvisited[n] = bottom;
    wall[n] = &cells[current].WallBottom;
    n += !visited[bottom];
    unvisited[n] = right;
    wall[n] = &cells[right].WallLeft;
    n += !visited[right];
    unvisited[n] = top;
    wall[n] = &cells[top].WallBottom;
    n += !visited[top];

    if (n > 0) {
      const int pick = randomIndex(n);
      const int chosen = unvisited[pick];
      *wall[pick] = false;
      visited[chosen] = 1;
      cells[chosen].Visited = true;
      cells[chosen].DistanceFromStart = ++distance;
      stack[depth++] = chosen;
      current = chosen;
    } else {
      if (depth == 0) break;  // a one-cell playable area has nothing to carve
      // A dead end just carved into is still on top: its first pop would only look at it
      // again and find nothing, so both pops happen here, the carving ending if the first
      // empties the stack.
      if (stack[depth - 1] == current && --depth == 0) break;
      current = stack[--depth];
      distance = cells[current].DistanceFromStart;
    }
  } while (depth > 0);
}

}  // namespace mz
