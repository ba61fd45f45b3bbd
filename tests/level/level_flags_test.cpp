#include "level/level_flags.h"

#include <gtest/gtest.h>

#include <set>

namespace mz {
namespace {

std::set<int> setFlags() {
  std::set<int> set;
  for (int n = 1; n <= 30; ++n) {
    if (LevelFlags::l[n]) set.insert(n);
  }
  return set;
}

void setOnly(const std::set<int>& flags) {
  LevelFlags::reset();
  for (int n : flags) LevelFlags::l[n] = true;
}

class LevelFlagsTest : public ::testing::Test {
 protected:
  void TearDown() override { LevelFlags::reset(); }
};

TEST_F(LevelFlagsTest, ResetClearsEveryFlag) {
  setOnly({1, 7, 20, 21, 30});
  LevelFlags::reset();
  EXPECT_EQ(setFlags(), std::set<int>{});
}

struct SelectCase {
  std::set<int> before;
  int selected;
  std::set<int> after;
};

TEST_F(LevelFlagsTest, SelectKeepsOneFlagPerPageAndLeavesTheOtherPage) {
  const SelectCase cases[] = {
      {{}, 1, {1}},
      {{8, 25}, 11, {11, 25}},         // a level 11 scene entered with l8 and l25 left over
      {{3, 25}, 21, {3, 21}},          // page 2 never touches page 1
      {{1, 2, 19, 30}, 20, {20, 30}},  // even a group with several set flags ends with one
      {{20, 22}, 21, {20, 21}},        // 20 and 21 sit on different pages
      {{11}, 11, {11}},                // selecting again changes nothing
  };
  for (const auto& c : cases) {
    setOnly(c.before);
    LevelFlags::select(c.selected);
    EXPECT_EQ(setFlags(), c.after) << "selecting " << c.selected;
  }
}

TEST_F(LevelFlagsTest, ClearPageClearsOnlyThatPage) {
  const std::set<int> all = {1, 12, 20, 21, 27, 30};
  setOnly(all);
  LevelFlags::clearPage(1);
  EXPECT_EQ(setFlags(), (std::set<int>{21, 27, 30}));

  setOnly(all);
  LevelFlags::clearPage(2);
  EXPECT_EQ(setFlags(), (std::set<int>{1, 12, 20}));
}

}  // namespace
}  // namespace mz
