#pragma once
// Which level is selected or running. The game keeps no level number: the menus and the level
// scenes talk through these flags, which live for the whole process and are never saved.

#include <array>

namespace mz {

// Thirty process-wide selection flags, lv1.l1 … lv30.l30, in two page groups (1–20, 21–30).
// Every write that sets a flag clears the rest of its group, so a group holds at most one set
// flag; the two groups are independent of each other.
struct LevelFlags {
  static constexpr int kLevelCount = 30;
  static constexpr int kLastOfPage1 = 20;

  static inline std::array<bool, kLevelCount + 1>
      l{};                          // l[N] is the flag lN of level button lvN; l[0] unused
  static void select(int n);        // set lN, clear every other flag of its page group
  static void clearPage(int page);  // page 1: l1..l20, page 2: l21..l30, ascending
  static void reset();              // all false (process start)
  static int pageOf(int n) { return n <= kLastOfPage1 ? 1 : 2; }
};

}  // namespace mz
