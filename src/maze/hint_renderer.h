#pragma once
// Draws the corridor path from the maze's exit back to the start on the line of its own object.

#include "platform/core/component.h"

namespace mz {

class LineRenderer;
class MazeSpawner;

class HintRenderer : public Component {
 public:
  mz::MazeSpawner* MazeSpawner = nullptr;

  void start() override;
  // The Hint action shows or hides the path.
  void update() override;
  // Replaces the line's points with the path; does nothing before the builder has a maze.
  void DrawPath();
  // Hides a shown path, otherwise draws it: what the Hint button and key do.
  void ToggleHint();
  bool shown() const;

 private:
  LineRenderer* componentLine = nullptr;
  bool assistShown_ = false;
};

}  // namespace mz
