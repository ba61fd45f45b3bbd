/*
 * Selection empties the page group of n, then sets one flag: select(21) clears 21 to 30 and leaves
 * 1 to 20 alone.
 */
#include "level/level_flags.h"

namespace mz {

void LevelFlags::select(int n) {
  clearPage(pageOf(n));
  l[n] = true;
}

void LevelFlags::clearPage(int page) {
  const int first = page == 1 ? 1 : kLastOfPage1 + 1;
  const int last = page == 1 ? kLastOfPage1 : kLevelCount;
  for (int n = first; n <= last; ++n) l[n] = false;
}

void LevelFlags::reset() { l.fill(false); }

}  // namespace mz
