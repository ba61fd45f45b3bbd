/*
 * Plans a tour on the cell grid and turns it into world waypoints only at the end. World points
 * are first snapped to cells, then a breadth-first search finds the corridor path to each
 * remaining pickup and the shortest is followed. The tour is greedy, so its total length need not
 * be the shortest possible.
 */
#include "maze/maze_route.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "maze/hint_path.h"
#include "maze/maze_generator.h"

namespace mz {
namespace {

// Open neighbours of a playable cell.
std::vector<IntPos> neighbours(const Maze& m, IntPos c) {
  std::vector<IntPos> out;
  if (c.x > 0 && !m.cell(c.x, c.y).WallLeft) out.push_back({c.x - 1, c.y});
  if (c.y > 0 && !m.cell(c.x, c.y).WallBottom) out.push_back({c.x, c.y - 1});
  if (c.x + 1 <= m.Width - 2 && !m.cell(c.x + 1, c.y).WallLeft) out.push_back({c.x + 1, c.y});
  if (c.y + 1 <= m.Height - 2 && !m.cell(c.x, c.y + 1).WallBottom) out.push_back({c.x, c.y + 1});
  return out;
}

Vec3 centre(Vec3 cellSize, IntPos c) { return cellPosition(cellSize, c.x, c.y); }

}  // namespace

IntPos cellAt(const Maze& maze, Vec3 cellSize, Vec3 world) {
  const float row = cellSize.z != 0 ? world.z / cellSize.z : world.y / cellSize.y;
  return {std::clamp(int(std::lround(world.x / cellSize.x)), 0, maze.Width - 2),
          std::clamp(int(std::lround(row)), 0, maze.Height - 2)};
}

std::vector<IntPos> corridorPath(const Maze& maze, IntPos from, IntPos to) {
  const int h = maze.Height;
  auto id = [h](IntPos c) { return c.x * h + c.y; };
  std::vector<int> cameFrom(static_cast<size_t>(maze.Width * h), -1);
  std::queue<IntPos> open;
  open.push(from);
  // The start is its own predecessor, which marks it as visited; -1 means not reached.
  cameFrom[id(from)] = id(from);
  while (!open.empty()) {
    const IntPos c = open.front();
    open.pop();
    if (c == to) break;
    for (IntPos n : neighbours(maze, c))
      if (cameFrom[id(n)] < 0) {
        cameFrom[id(n)] = id(c);
        open.push(n);
      }
  }
  std::vector<IntPos> path;
  if (cameFrom[id(to)] < 0) return path;
  // Ids decode as column and row: with h = 11, cell [2, 3] has id 25, and 25 / 11 = 2, 25 % 11 =
  // 3.
  for (int at = id(to);; at = cameFrom[at]) {
    path.push_back({at / h, at % h});
    if (at == id(from)) break;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<Vec3> routeThrough(const Maze& maze, Vec3 cellSize, Vec3 start,
                               const std::vector<Vec3>& pickups) {
  IntPos at = cellAt(maze, cellSize, start);
  std::vector<IntPos> left;
  for (Vec3 p : pickups) left.push_back(cellAt(maze, cellSize, p));
  std::vector<IntPos> cells{at};
  auto follow = [&](const std::vector<IntPos>& path) {
    // A path begins with the cell the tour already ends on, so its first entry is skipped; the
    // path must not be empty.
    cells.insert(cells.end(), path.begin() + 1, path.end());
  };
  while (!left.empty()) {
    size_t best = 0;
    std::vector<IntPos> bestPath;
    for (size_t i = 0; i < left.size(); ++i) {
      auto p = corridorPath(maze, at, left[i]);
      if (!p.empty() && (bestPath.empty() || p.size() < bestPath.size())) {
        bestPath = std::move(p);
        best = i;
      }
    }
    // No remaining pickup can be reached, so the rest are dropped and the tour heads for the exit.
    if (bestPath.empty()) break;
    follow(bestPath);
    at = left[best];
    left.erase(left.begin() + long(best));
  }
  const IntPos exit{maze.finishPosition.x, maze.finishPosition.y};
  if (auto toExit = corridorPath(maze, at, exit); !toExit.empty()) follow(toExit);

  std::vector<Vec3> route;
  for (IntPos c : cells) route.push_back(centre(cellSize, c));
  // The opening, tested in the order the generator opens it.
  IntPos out{0, 1};
  if (exit.x == 0 && !maze.cell(exit.x, exit.y).WallLeft)
    out = {-1, 0};
  else if (exit.y == 0 && !maze.cell(exit.x, exit.y).WallBottom)
    out = {0, -1};
  else if (exit.x == maze.Width - 2)
    out = {1, 0};
  const Vec3 step = centre(cellSize, {exit.x + out.x, exit.y + out.y}) - centre(cellSize, exit);
  // The outer wall is half a step from the exit cell's centre, so this point lies one full cell
  // beyond it.
  route.push_back(centre(cellSize, exit) + step * 1.5f);
  route.push_back(centre(cellSize, exit) + step * 4.0f);
  return route;
}

}  // namespace mz
