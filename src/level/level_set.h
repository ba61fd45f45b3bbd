#pragma once
// A set of levels as a population table row names them, tested against the selection flags.

#include <cstdint>

#include "level/level_flags.h"

namespace mz {

struct LevelSet {
  uint32_t bits = 0;

  bool contains(int level) const { return (bits >> level) & 1u; }
  // Every flag of the set is read, then combined: true when any of them is set.
  bool anySelected() const {
    bool any = false;
    for (int n = 1; n <= LevelFlags::kLevelCount; ++n) any = any || (contains(n) && LevelFlags::l[n]);
    return any;
  }
};

template <class... Levels>
constexpr LevelSet levels(Levels... n) {
  return {((uint32_t{1} << n) | ...)};
}

}  // namespace mz
