#pragma once
// Routes through a generated maze, as the autoplay bot plans them: corridor paths between
// cells, and a tour that picks up coins nearest first and then leaves through the exit.

#include <vector>

#include "maze/maze_generator.h"
#include "platform/core/math.h"

namespace mz {

// The playable cell a world point lies in (the maze lies in the plane its cell size picks).
IntPos cellAt(const Maze& maze, Vec3 cellSize, Vec3 world);

// The corridor path from `from` to `to`, both included; empty when there is none.
std::vector<IntPos> corridorPath(const Maze& maze, IntPos from, IntPos to);

// World waypoints from `start` through every pickup, nearest by corridor first, to the exit
// cell and then out through its opening, well past the outer wall.
std::vector<Vec3> routeThrough(const Maze& maze, Vec3 cellSize, Vec3 start, const std::vector<Vec3>& pickups);

}  // namespace mz
