#include "maze/maze_generator.h"

#include <cassert>

#include "level/level_flags.h"
#include "platform/core/random.h"

namespace mz {

Maze MazeGenerator::GenerateMaze(const RandomIndex& randomIndex) {
  chooseSizeFromLevelFlags();
  Maze maze = SetUpGrid(Width, Height);
  RemoveWallsWithBacktracker(maze, randomIndex);
  maze.finishPosition = PlaceMazeExit(maze);
  return maze;
}

Maze MazeGenerator::GenerateMaze(Random& random) {
  chooseSizeFromLevelFlags();
  Maze maze = SetUpGrid(Width, Height);
  // A local copy of the random source stays in registers through the carving.
  Random local = random;
  carve(maze, [&local](int n) { return local.range(n); });
  random = local;
  maze.finishPosition = PlaceMazeExit(maze);
  return maze;
}

void MazeGenerator::chooseSizeFromLevelFlags() {
  for (int level : kMazeSizeFlagOrder) {
    if (LevelFlags::l[level]) {
      Width = kMazeSizes[level].Width;
      Height = kMazeSizes[level].Height;
    }
  }
}

Maze MazeGenerator::SetUpGrid(int32_t width, int32_t height) {
  assert(width >= 2 && height >= 2 && "a maze needs a playable cell besides its frame");
  Maze maze;
  maze.Width = width;
  maze.Height = height;
  maze.cells.resize(static_cast<size_t>(width) * height);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      MazeGeneratorCell& c = maze.cell(x, y);
      c.X = x;
      c.Y = y;
    }
  }
  // The frame row keeps only the top outer wall, the frame column only the right one.
  for (int x = 0; x < width; ++x) {
    maze.cell(x, height - 1).WallLeft = false;
    maze.cell(x, height - 1).floor = false;
  }
  for (int y = 0; y < height; ++y) {
    maze.cell(width - 1, y).WallBottom = false;
    maze.cell(width - 1, y).floor = false;
  }
  return maze;
}

CarveScratch& carveScratch() {
  thread_local CarveScratch scratch;
  return scratch;
}

void MazeGenerator::RemoveWallsWithBacktracker(Maze& maze, const RandomIndex& randomIndex) {
  carve(maze, randomIndex);
}

void MazeGenerator::RemoveWall(MazeGeneratorCell& a, MazeGeneratorCell& b) {
  // Each wall belongs to the upper or the right one of the two cells.
  if (a.X == b.X) {
    if (a.Y > b.Y) {
      a.WallBottom = false;
    } else {
      b.WallBottom = false;
    }
  } else {
    if (a.X > b.X) {
      a.WallLeft = false;
    } else {
      b.WallLeft = false;
    }
  }
}

IntPos MazeGenerator::PlaceMazeExit(Maze& maze) {
  const int width = maze.Width;
  const int height = maze.Height;
  IntPos best{0, 0};
  int bestDistance = 0;
  // Only a strictly farther cell wins, so on ties the first one met stays. The scans touch four
  // frame cells too; their distance is 0 and they never win.
  auto consider = [&](int x, int y) {
    const int distance = maze.cell(x, y).DistanceFromStart;
    if (distance > bestDistance) {
      bestDistance = distance;
      best = {x, y};
    }
  };
  for (int x = 0; x < width; ++x) {
    consider(x, height - 2);
    consider(x, 0);
  }
  for (int y = 0; y < height; ++y) {
    consider(width - 2, y);
    consider(0, y);
  }

  // The first side that holds decides the corners: top-left opens left, bottom-right opens
  // down, top-right opens right.
  const auto [x, y] = best;
  if (x == 0) {
    maze.cell(x, y).WallLeft = false;
  } else if (y == 0) {
    maze.cell(x, y).WallBottom = false;
  } else if (x == width - 2) {
    maze.cell(x + 1, y).WallLeft = false;
  } else if (y == height - 2) {
    maze.cell(x, y + 1).WallBottom = false;
  }
  return best;
}

}  // namespace mz
