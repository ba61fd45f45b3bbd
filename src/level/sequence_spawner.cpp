#include "level/sequence_spawner.h"

#include "level/spawn_area.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace mz {

void SequenceSpawner::spawnPopulation(std::span<const SequencePopulation> table) {
  for (const SequencePopulation& block : table) {
    if (!block.levels.anySelected()) continue;
    for (char digit : block.order)
      scene().instantiate(templateNumber(digit), drawSpawnPosition(engine().random(), size, kSpawnLowX));
  }
}

void SequenceSpawner::onCollisionEnter(Object& other) {
  // The position is drawn and goes nowhere; the draw itself still advances the shared source.
  if (isSpawnObstacle(other)) drawSpawnPosition(engine().random(), size, kSpawnLowX);
}

const TemplateRef& SequenceSpawner::templateNumber(char digit) const {
  const std::array<const TemplateRef*, 6> templates{&kub, &kub2, &kub3, &kub4, &kub5, &kub6};
  return *templates[digit - '1'];
}

}  // namespace mz
