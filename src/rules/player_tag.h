#pragma once
// The ball carries the tag of its level, "l1" … "l30"; hazards and pickups know it by that.

#include <string>

namespace mz {

// The level number N of a player tag "lN" (1 … 30), or 0 for any other tag.
int playerLevel(const std::string& tag);
inline bool isPlayerTag(const std::string& tag) { return playerLevel(tag) != 0; }

}  // namespace mz
