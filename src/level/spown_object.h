#pragma once
// The block spawner: when its scene starts, scatters copies of one block template over its area,
// in numbers fixed per level.

#include <array>

#include "level/level_set.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace mz {

// One population block: it runs when any of its levels' flags is set. The first copies draw x
// from 6, the rest from 0; every z from 8.
struct BlockPopulation {
  LevelSet levels;
  int copies;
  int copiesFromSix;
};

inline constexpr std::array<BlockPopulation, 4> kBlockPopulation{{
    {levels(1, 2, 3, 4, 5), 7, 5},
    {levels(6, 7, 8, 21, 22, 23, 27), 20, 10},
    {levels(9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 28, 29), 26, 15},
    {levels(16, 17, 18, 19, 20, 30), 36, 20},
}};

class SpownObject : public Component {
 public:
  Vec3 size{0};  // upper corner of the spawn area; size.y is the drop height
  TemplateRef kub;

  void start() override { Spawn(); }
  void onCollisionEnter(Object& other) override;
  // Every block whose condition holds creates its copies, so two set flags can add up.
  void Spawn();
};

}  // namespace mz
