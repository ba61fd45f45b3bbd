// The level-select pages' play buttons, on the page scenes themselves: which level may start,
// the lock display, the press and release, and the 2 s routine.

#include <gtest/gtest.h>

#include "level/level_flags.h"
#include "menus/level_select_page.h"
#include "rules/score.h"
#include "support/menu_paths.h"
#include "support/test_engine.h"

namespace mz {
namespace {

const std::string kStrip = test::kLevelStrip + "/";

class PageTest : public ::testing::Test {
 protected:
  void open(const std::string& page) {
    game.load(page);
    game.frames(1);
  }
  Object& play() { return game.find("Canvas/Play"); }
  LevelSelectPage& page() { return *play().getComponent<LevelSelectPage>(); }
  Object& lock(int n) { return game.find(kStrip + "Level" + std::to_string(n) + "/Lock"); }
  Object& unlock(int n) { return game.find(kStrip + "Level" + std::to_string(n) + "/Unlock"); }
  bool shown(const std::string& path) { return game.find(path).activeSelf(); }
  void pressPlay() { page().onPointerDown(); }
  void releasePlay() { page().onPointerUp(); }

  test::TestEngine game;
};

struct StartCase {
  int level;
  int progress;  // Score_Level, or Score_Level1 on the second page
  int bought;    // Score.bN
  bool starts;
};

class StartRuleTest : public PageTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartRuleTest, PressStartsOnlyAReachedAndBoughtLevelAndLoadsIt2sLater) {
  const StartCase c = GetParam();
  const bool first = c.level <= 20;
  open(first ? "Menu" : "Menu2");
  (first ? Score::Score_Level : Score::Score_Level1) = c.progress;
  Score::b[c.level] = c.bought;
  LevelFlags::select(c.level);
  game.frames(1);

  pressPlay();
  EXPECT_EQ(shown("Canvas/Perehod"), c.starts);
  EXPECT_EQ(shown("Canvas/Sen"), !c.starts);
  const int loads = game->sceneLoads();
  game.seconds(1.95f);
  EXPECT_EQ(game->sceneLoads(), loads);
  game.seconds(0.1f);
  if (c.starts) {
    EXPECT_EQ(game->sceneName(), "level" + std::to_string(c.level));
  } else {
    EXPECT_EQ(game->sceneLoads(), loads);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, StartRuleTest,
    ::testing::Values(StartCase{1, 0, 0, true},   // the first level of a page always starts
                      StartCase{5, 5, 0, false},  // reached but not bought
                      StartCase{5, 4, 1, false},  // bought but not reached
                      StartCase{5, 5, 1, true}, StartCase{5, 5, 2, false},  // only 1 counts as bought
                      StartCase{20, 21, 1, true}, StartCase{21, 0, 0, true},
                      StartCase{22, 1, 1, false},  // the second page counts progress by position
                      StartCase{22, 2, 1, true}, StartCase{30, 9, 1, false},
                      StartCase{30, 10, 1, true}));  // level 30 follows the rule of 22–29

TEST_F(PageTest, FreshRecordShowsEveryLockAndUnlockObject) {
  open("Menu");
  for (int n = 2; n <= 20; ++n) {
    EXPECT_TRUE(lock(n).activeSelf()) << n;
    EXPECT_TRUE(unlock(n).activeSelf()) << n;
  }
  EXPECT_TRUE(shown("Canvas/Sen"));
  EXPECT_FALSE(shown("Canvas/Perehod"));
}

TEST_F(PageTest, RefreshHidesLocksUpToProgressAndBoughtLevelsUnlockObjects) {
  open("Menu");
  Score::Score_Level = 7;
  Score::b[5] = 1;
  Score::b[9] = 2;
  game.frames(1);
  for (int n = 2; n <= 20; ++n) EXPECT_EQ(lock(n).activeSelf(), n > 7) << n;
  for (int n = 2; n <= 20; ++n) EXPECT_EQ(unlock(n).activeSelf(), n != 5) << n;

  Score::Score_Level = 25;  // past the page: every lock goes
  game.frames(1);
  for (int n = 2; n <= 20; ++n) EXPECT_FALSE(lock(n).activeSelf()) << n;

  Score::Score_Level = 0;  // the refresh never shows anything again
  Score::b[5] = 0;
  game.frames(1);
  EXPECT_FALSE(lock(2).activeSelf());
  EXPECT_FALSE(unlock(5).activeSelf());
}

TEST_F(PageTest, SecondPageLocksFollowTheSecondPageProgress) {
  open("Menu2");
  Score::Score_Level = 20;
  Score::Score_Level1 = 3;
  Score::b[30] = 1;
  game.frames(1);
  for (int n = 22; n <= 30; ++n) EXPECT_EQ(lock(n).activeSelf(), n > 23) << n;
  for (int n = 22; n <= 30; ++n) EXPECT_EQ(unlock(n).activeSelf(), n != 30) << n;
}

TEST_F(PageTest, PressAndReleaseScales) {
  open("Menu");
  pressPlay();                                    // no level selected: only the scale changes
  EXPECT_EQ(play().localScale(), Vec3(1, 1, 1));  // the first page resets its pressed scale
  EXPECT_TRUE(shown("Canvas/Sen"));
  releasePlay();
  EXPECT_EQ(play().localScale(), Vec3(2, 2, 2));

  open("Menu2");
  pressPlay();
  EXPECT_EQ(play().localScale(), Vec3(1.2f, 1.2f, 1.0f));
  releasePlay();
  EXPECT_EQ(play().localScale(), Vec3(2, 2, 2));
}

TEST_F(PageTest, ReleaseHidesTheOverlayButTheLevelStillLoads) {
  open("Menu");
  LevelFlags::select(1);
  pressPlay();
  releasePlay();
  EXPECT_FALSE(shown("Canvas/Perehod"));
  EXPECT_FALSE(shown("Canvas/Sen"));
  game.seconds(2.05f);
  EXPECT_EQ(game->sceneName(), "level1");
}

TEST_F(PageTest, RoutineActsOnTheSelectionAtTheEndOfItsWait) {
  open("Menu");
  Score::Score_Level = 3;
  Score::b[3] = 1;
  LevelFlags::select(1);
  pressPlay();
  game.seconds(1);
  LevelFlags::select(5);  // not startable: nothing loads, the page stays starting
  game.seconds(1.1f);
  EXPECT_EQ(game->sceneName(), "Menu");
  EXPECT_FALSE(shown("Canvas/Sen"));

  LevelFlags::select(1);
  pressPlay();
  game.seconds(1);
  LevelFlags::select(3);  // startable: the routine starts this one instead
  game.seconds(1.1f);
  EXPECT_EQ(game->sceneName(), "level3");
}

TEST_F(PageTest, EachPageClearsTheOtherPagesFlags) {
  LevelFlags::select(7);
  LevelFlags::select(25);
  open("Menu");
  EXPECT_TRUE(LevelFlags::l[7]);
  for (int n = 21; n <= 30; ++n) EXPECT_FALSE(LevelFlags::l[n]) << n;

  LevelFlags::select(25);
  open("Menu2");
  EXPECT_TRUE(LevelFlags::l[25]);
  for (int n = 1; n <= 20; ++n) EXPECT_FALSE(LevelFlags::l[n]) << n;
}

}  // namespace
}  // namespace mz
