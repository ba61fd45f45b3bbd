#include "maze/maze_spawner.h"

#include "maze/cell.h"
#include "maze/hint_path.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace mz {

void MazeSpawner::start() {
  maze = MazeGenerator{}.GenerateMaze(engine().random());
  for (int x = 0; x < maze->Width; ++x) {
    for (int y = 0; y < maze->Height; ++y) {
      const MazeGeneratorCell& generated = maze->cell(x, y);
      Object& copy = scene().instantiate(CellTemplate, cellPosition(CellSize, x, y));
      const Cell& cell = *copy.getComponent<Cell>();
      // The generator's floor flag is not applied: frame cells show the template's floor.
      cell.WallLeft->setActive(generated.WallLeft);
      cell.WallBottom->setActive(generated.WallBottom);
    }
  }
}

}  // namespace mz
