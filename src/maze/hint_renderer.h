#pragma once
// Draws the corridor path from the maze's exit back to the start on the line of its own object.

#include "platform/component.h"

namespace mz {

class LineRenderer;
class MazeSpawner;

class HintRenderer : public Component {
 public:
  mz::MazeSpawner* MazeSpawner = nullptr;

  void start() override;
  // Replaces the line's points with the path; does nothing before the builder has a maze.
  void DrawPath();

 private:
  LineRenderer* componentLine = nullptr;
};

}  // namespace mz
