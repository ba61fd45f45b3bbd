/*
 * Walks from the exit cell down strictly falling DistanceFromStart values to [0, 0], adding one
 * point per cell.
 */
#include "maze/hint_path.h"

namespace mz {

std::vector<Vec3> hintPath(const Maze& maze, Vec3 cellSize) {
  std::vector<Vec3> points;
  int x = maze.finishPosition.x;
  int y = maze.finishPosition.y;
  // An exit at [0, 0] skips the walk, so the start's point, added after the loop, is not listed
  // twice.
  if (x != 0 || y != 0) {
    while (points.size() < kHintPathMaxCells) {
      points.push_back(cellPosition(cellSize, x, y));
      const MazeGeneratorCell& here = maze.cell(x, y);
      // Frame cells keep distance 0 and would pass this test through the opened exit wall, so the
      // right and top moves stop at Width - 2 and Height - 2.
      auto nearer = [&](int nx, int ny) {
        return maze.cell(nx, ny).DistanceFromStart < here.DistanceFromStart;
      };
      if (x > 0 && !here.WallLeft && nearer(x - 1, y)) {
        --x;
      } else if (y > 0 && !here.WallBottom && nearer(x, y - 1)) {
        --y;
      } else if (x + 1 <= maze.Width - 2 && !maze.cell(x + 1, y).WallLeft && nearer(x + 1, y)) {
        ++x;
      } else if (y + 1 <= maze.Height - 2 && !maze.cell(x, y + 1).WallBottom && nearer(x, y + 1)) {
        ++y;
      }
      // With no way on, the walk stays put and the cell is appended again until the cap.
      if (x == 0 && y == 0) break;
    }
  }
  points.push_back(Vec3{0, 0, 0});
  return points;
}

}  // namespace mz
