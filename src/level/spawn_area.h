#pragma once
// The rectangle a spawner scatters its copies over: from fixed lower bounds up to the corner
// `size`, at the height size.y, in world coordinates.

#include "platform/core/math.h"

namespace mz {

class Object;
class Random;

inline constexpr float kSpawnLowX = 6;  // the block spawner also uses 0 for part of its copies
inline constexpr float kSpawnLowZ = 8;

// x drawn first, then z, each in [low, size] with both ends included (also when size < low).
Vec3 drawSpawnPosition(Random& random, Vec3 size, float lowX);

// What the spawners' collision handlers react to.
bool isSpawnObstacle(const Object& other);

}  // namespace mz
