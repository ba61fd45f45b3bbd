#include "level/spown_object.h"

#include "level/spawn_area.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace mz {

void SpownObject::Spawn() {
  for (const BlockPopulation& block : kBlockPopulation) {
    if (!block.levels.anySelected()) continue;
    for (int i = 0; i < block.copies; ++i) {
      const float lowX = i < block.copiesFromSix ? kSpawnLowX : 0.0f;
      scene().instantiate(kub, drawSpawnPosition(engine().random(), size, lowX));
    }
  }
}

void SpownObject::onCollisionEnter(Object& other) {
  // The position is drawn and goes nowhere; the draw itself still advances the shared source.
  if (isSpawnObstacle(other)) drawSpawnPosition(engine().random(), size, 0.0f);
}

}  // namespace mz
