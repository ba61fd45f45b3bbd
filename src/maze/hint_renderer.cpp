/*
 * Shows or hides the path by filling or emptying the points of a LineRenderer; those points are
 * the only record of whether it is shown. update() draws it once for the assist, then handles the
 * Hint key.
 */
#include "maze/hint_renderer.h"

#include "control/controls.h"
#include "maze/hint_path.h"
#include "maze/maze_spawner.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render_components.h"
#include "rules/assists.h"

namespace mz {

void HintRenderer::start() { componentLine = object().getComponent<LineRenderer>(); }

void HintRenderer::update() {
  // The assist shows the way once the maze is built; the Hint key still hides it.
  if (!assistShown_ && MazeSpawner && MazeSpawner->maze &&
      (assistsOn(engine().store()) & kAssistShowTheWay)) {
    // Set once and not cleared here, so a path the player hides is not drawn again on the next
    // update.
    assistShown_ = true;
    DrawPath();
  }
  if (Controls::pressed(engine().input(), Action::Hint)) ToggleHint();
}

bool HintRenderer::shown() const { return componentLine && componentLine->positionCount() > 0; }

void HintRenderer::ToggleHint() {
  if (shown())
    componentLine->setPositions({});
  else
    DrawPath();
}

void HintRenderer::DrawPath() {
  if (!componentLine || !MazeSpawner->maze) return;
  componentLine->setPositions(hintPath(*MazeSpawner->maze, MazeSpawner->CellSize));
}

}  // namespace mz
