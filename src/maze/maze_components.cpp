/*
 * Binds the maze area's component types, with their fields and callable methods, to the names the
 * scene files use. Those strings are separate from the C++ identifiers: renaming a member leaves
 * them as they are, while changing a string breaks scene data that uses it.
 */
#include "maze/maze_components.h"
#include "control/cameramotor.h"
#include "maze/cell.h"
#include "maze/coach_line.h"
#include "maze/hint_renderer.h"
#include "maze/maze_map.h"
#include "maze/maze_spawner.h"
#include "platform/core/registry.h"
#include "rules/level_clock.h"

namespace mz {

void registerMazeComponents(Registry& registry) {
  registry.add<Cell>("Cell")
      .field("floor", &Cell::floor)
      .field("WallLeft", &Cell::WallLeft)
      .field("WallBottom", &Cell::WallBottom)
      .required({"floor", "WallLeft", "WallBottom"});
  // Only the template is required; HintRenderer may stay unset.
  registry.add<MazeSpawner>("MazeSpawner")
      .field("CellTemplate", &MazeSpawner::CellTemplate, "Cell")
      .field("CellSize", &MazeSpawner::CellSize)
      .field("HintRenderer", &MazeSpawner::HintRenderer)
      .required({"CellTemplate"});
  // MazeSpawner is required because DrawPath, which ToggleHint also reaches, dereferences it
  // without a null test.
  registry.add<HintRenderer>("HintRenderer")
      .field("MazeSpawner", &HintRenderer::MazeSpawner)
      .required({"MazeSpawner"})
      .method("DrawPath", &HintRenderer::DrawPath)
      .method("ToggleHint", &HintRenderer::ToggleHint);
  // Unlike the other four types here, MazeMap marks no field as required.
  registry.add<MazeMap>("MazeMap")
      .field("MazeSpawner", &MazeMap::MazeSpawner)
      .field("Player", &MazeMap::Player)
      .field("HintRenderer", &MazeMap::HintRenderer)
      .field("ExitGate", &MazeMap::ExitGate)
      .method("ToggleMap", &MazeMap::ToggleMap)
      .method("ToggleMinimap", &MazeMap::ToggleMinimap);
  registry.add<CoachLine>("CoachLine")
      .field("line", &CoachLine::line)
      .field("clock", &CoachLine::clock)
      .field("HintRenderer", &CoachLine::HintRenderer)
      .field("camera", &CoachLine::camera)
      .required({"line", "clock", "HintRenderer", "camera"});
}

}  // namespace mz
