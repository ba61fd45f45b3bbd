/*
 * Parses a level tag strictly: "l7" gives 7, while "l07", "l31" and "l7x" all give 0.
 */
#include "rules/player_tag.h"

#include <charconv>

namespace mz {

int playerLevel(const std::string& tag) {
  if (tag.size() < 2 || tag.size() > 3 || tag[0] != 'l' || tag[1] == '0') return 0;
  int n = 0;
  const char* end = tag.data() + tag.size();
  auto [at, error] = std::from_chars(tag.data() + 1, end, n);
  if (error != std::errc() || at != end || n < 1 || n > 30) return 0;
  return n;
}

}  // namespace mz
