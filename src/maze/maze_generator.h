#pragma once
// The data side of a level's maze: a grid in which every cell owns only its left and bottom
// wall, carved depth-first from the bottom-left cell, with its exit in the outer wall at the
// border cell farthest from the start. Nothing here touches the scene.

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
  const MazeGeneratorCell& cell(int x, int y) const {
    return cells[static_cast<size_t>(x) * Height + y];
  }
};

struct MazeSize {
  int32_t Width;
  int32_t Height;
};

// Grid size of each level, frame row and column included; index 0 unused.
inline constexpr std::array<MazeSize, 31> kMazeSizes{{
    {0, 0},
    {11, 11}, {12, 13}, {14, 15}, {16, 16}, {17, 18},  // levels 1–5
    {18, 19}, {20, 20}, {22, 21}, {22, 23}, {24, 24},  // 6–10
    {25, 25}, {26, 26}, {27, 27}, {28, 28}, {29, 29},  // 11–15
    {30, 30}, {31, 31}, {32, 32}, {33, 33}, {34, 34},  // 16–20
    {6, 60},  {6, 64},  {10, 20}, {15, 22}, {16, 23},  // 21–25
    {17, 23}, {6, 64},  {8, 64},  {10, 64}, {10, 64},  // 26–30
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

template <class Draw>
void MazeGenerator::carve(Maze& maze, Draw&& randomIndex) {
  const int height = maze.Height;
  const int lastX = maze.Width - 2;
  const int lastY = maze.Height - 2;
  MazeGeneratorCell* cells = maze.cells.data();

  // The stack holds the cells carved into, never the start: a dead end is still on top when it
  // is popped the first time, and only the second pop steps back to the cell below it.
  std::vector<int> stack;
  stack.reserve(static_cast<size_t>(maze.Width - 1) * (maze.Height - 1));

  int current = 0;  // [0, 0]
  cells[current].Visited = true;
  cells[current].DistanceFromStart = 0;
  do {
    const MazeGeneratorCell& c = cells[current];
    // Offered in the order left, bottom, right, top, inside the playable area only.
    std::array<int, 4> unvisited;
    int count = 0;
    if (c.X > 0 && !cells[current - height].Visited) unvisited[count++] = current - height;
    if (c.Y > 0 && !cells[current - 1].Visited) unvisited[count++] = current - 1;
    if (c.X < lastX && !cells[current + height].Visited) unvisited[count++] = current + height;
    if (c.Y < lastY && !cells[current + 1].Visited) unvisited[count++] = current + 1;

    if (count > 0) {
      const int chosen = unvisited[randomIndex(count)];
      RemoveWall(cells[current], cells[chosen]);
      cells[chosen].Visited = true;
      stack.push_back(chosen);
      cells[chosen].DistanceFromStart = cells[current].DistanceFromStart + 1;
      current = chosen;
    } else {
      if (stack.empty()) break;  // a one-cell playable area has nothing to carve
      current = stack.back();
      stack.pop_back();
    }
  } while (!stack.empty());
}

}  // namespace mz
