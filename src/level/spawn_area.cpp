/*
 * Picks spawn places from the random source it is given; each call takes two draws, so an added or
 * dropped call shifts later placements.
 */
#include "level/spawn_area.h"

#include "platform/core/object.h"
#include "platform/core/random.h"

namespace mz {

Vec3 drawSpawnPosition(Random& random, Vec3 size, float lowX) {
  const float x = random.range(lowX, size.x);
  const float z = random.range(kSpawnLowZ, size.z);
  return {x, size.y, z};
}

bool isSpawnObstacle(const Object& other) {
  return other.compareTag("fire") || other.compareTag("coin") || other.compareTag("wall");
}

}  // namespace mz
