#pragma once
// The corridor path from a maze's exit back to its start, as the points of a line.

#include <vector>

#include "maze/maze_generator.h"
#include "platform/core/math.h"

namespace mz {

// Where grid cell [x, y] sits: the row drives both y and z, so cellSize also picks the plane
// of the maze ((1, 1, 0) upright, (1, 0, 1) on the ground). Cell [0, 0] is at the origin.
inline Vec3 cellPosition(Vec3 cellSize, int x, int y) {
  return {cellSize.x * static_cast<float>(x), cellSize.y * static_cast<float>(y),
          cellSize.z * static_cast<float>(y)};
}

// The walk never takes more cells than this, in case a cell has no nearer open neighbour.
inline constexpr size_t kHintPathMaxCells = 10'000;

// Points from the exit cell to the start, ending with the start's (0, 0, 0): in a carved maze
// DistanceFromStart of the exit + 1 points. The walk follows open walls towards strictly nearer
// cells and stays inside the playable area.
std::vector<Vec3> hintPath(const Maze& maze, Vec3 cellSize);

}  // namespace mz
