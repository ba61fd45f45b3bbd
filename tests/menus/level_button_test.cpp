// Level buttons on the page scenes: a press selects its level and enlarges its label; a page
// opened with a level selected places its strip at that level.

#include <gtest/gtest.h>

#include "level/level_flags.h"
#include "menus/level_button.h"
#include "platform/ui/ui.h"
#include "support/menu_paths.h"
#include "support/test_engine.h"

namespace mz {
namespace {

const std::string kStrip = test::kLevelStrip;
const Vec3 kSceneLabel{1.7f, 1.7f, 1};  // the labels' scale in the page files

class LevelButtonTest : public ::testing::Test {
 protected:
  void open(const std::string& page) {
    game.load(page);
    game.frames(1);
  }
  Object& label(int n) { return game.find(kStrip + "/Level" + std::to_string(n) + "/Label"); }
  void press(int n) {
    game.find(kStrip + "/Level" + std::to_string(n)).getComponent<LevelButton>()->onPointerDown();
  }
  Vec2 strip() { return game.find(kStrip).getComponent<RectTransform>()->anchoredPosition; }

  test::TestEngine game;
};

TEST_F(LevelButtonTest, PressSelectsItsLevelOnlyWithinItsPage) {
  open("Menu");
  LevelFlags::l[25] = true;  // the other page's flags are not touched
  press(3);
  press(7);
  for (int n = 1; n <= 20; ++n) {
    EXPECT_EQ(LevelFlags::l[n], n == 7) << n;
    EXPECT_EQ(label(n).localScale(), n == 7 ? kSelectedLabel : kUnselectedLabel) << n;
  }
  EXPECT_TRUE(LevelFlags::l[25]);
  press(7);
  EXPECT_TRUE(LevelFlags::l[7]);
  EXPECT_EQ(label(7).localScale(), kSelectedLabel);
  EXPECT_EQ(strip(), Vec2(0, 150));  // pressing never moves the strip
}

struct OpenCase {
  const char* page;
  int level;
  Vec2 strip;
};

class OpenAtLevelTest : public LevelButtonTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenAtLevelTest, PlacesTheStripAndEnlargesOnlyTheSelectedLabel) {
  const OpenCase c = GetParam();
  LevelFlags::select(c.level);
  open(c.page);
  EXPECT_EQ(strip(), c.strip);
  const int first = c.level <= 20 ? 1 : 21, last = first == 1 ? 20 : 30;
  for (int n = first; n <= last; ++n)
    EXPECT_EQ(label(n).localScale(), n == c.level ? kSelectedLabel : kSceneLabel) << n;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, OpenAtLevelTest,
    ::testing::Values(OpenCase{"Menu", 1, {0, 150}}, OpenCase{"Menu", 2, {0, 550}},
                      OpenCase{"Menu", 10, {-4220, 150}}, OpenCase{"Menu", 17, {-7980, 150}},
                      OpenCase{"Menu", 20, {-9400, 150}}, OpenCase{"Menu2", 21, {0, 150}},
                      OpenCase{"Menu2", 28, {-3300, 150}}, OpenCase{"Menu2", 30, {-4200, 150}}));

TEST_F(LevelButtonTest, PageWithoutASelectionKeepsItsSceneLayout) {
  open("Menu2");
  EXPECT_EQ(strip(), Vec2(0, 150));
  for (int n = 21; n <= 30; ++n) EXPECT_EQ(label(n).localScale(), kSceneLabel) << n;
}

// Whatever level the page opens at, its button is on screen: the strip table and the scene
// layout agree.
TEST_F(LevelButtonTest, TheSelectedLevelsButtonIsOnScreenWhenThePageOpens) {
  for (int level = 1; level <= 30; ++level) {
    LevelFlags::select(level);
    open(level <= 20 ? "Menu" : "Menu2");
    const Rect r =
        game.find(kStrip + "/Level" + std::to_string(level)).getComponent<RectTransform>()->screenRect();
    EXPECT_GE(r.min.x, 0) << level;
    EXPECT_LE(r.max().x, 1280) << level;
    EXPECT_GE(r.center().y, 0) << level;
    EXPECT_LE(r.center().y, 720) << level;
  }
}

}  // namespace
}  // namespace mz
