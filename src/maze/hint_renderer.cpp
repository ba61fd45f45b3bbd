#include "maze/hint_renderer.h"

#include "maze/hint_path.h"
#include "maze/maze_spawner.h"
#include "platform/object.h"
#include "platform/render_components.h"

namespace mz {

void HintRenderer::start() { componentLine = object().getComponent<LineRenderer>(); }

void HintRenderer::DrawPath() {
  if (!componentLine || !MazeSpawner->maze) return;
  componentLine->setPositions(hintPath(*MazeSpawner->maze, MazeSpawner->CellSize));
}

}  // namespace mz
