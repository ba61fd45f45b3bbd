#pragma once
// The marker a level scene carries: when the scene starts it selects its level once more, as
// the level button did, so the flags also hold when the scene is started on its own.

#include "level/level_flags.h"
#include "platform/core/component.h"

namespace mz {

template <int N>
class LevelMarker : public Component {
  static_assert(N >= 1 && N <= LevelFlags::kLevelCount && N != 2, "level 2 has no marker");

 public:
  void start() override { LevelFlags::select(N); }
};

}  // namespace mz
