#pragma once
// Lays out a freshly generated maze when its scene starts: one copy of the cell template per
// grid position, frame row and column included, with each copy's two walls switched to match.

#include <optional>

#include "maze/maze_generator.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace mz {

class HintRenderer;

class MazeSpawner : public Component {
 public:
  TemplateRef CellTemplate;
  // Column spacing in x; the row drives both y and z, so this also picks the maze's plane.
  Vec3 CellSize{1, 1, 0};
  mz::HintRenderer* HintRenderer = nullptr;  // held for the scene; building does not use it
  // The maze of this scene, set when the scene starts; the hint and the autoplay bot read it.
  std::optional<Maze> maze;

  void start() override;
};

}  // namespace mz
