// Through the menus with injected pointer input only: main menu, first page, pick a level,
// buy one, play.

#include <gtest/gtest.h>

#include "level/daily_maze.h"
#include "level/level_flags.h"
#include "level/maze_code.h"
#include "platform/ui/ui.h"
#include "rules/run_store.h"
#include "rules/score.h"
#include "support/menu_paths.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Drives the menus the way a player would, by placing pointer presses, drags and scroll steps on
// the screen and then checking the scene, the static level flags and scores, and the shown text.
// The fixture finds an element by path, works out where it is on the screen and presses its
// centre. Input takes effect as frames run, so each press or move is followed by a frame before
// anything is checked. Stored coins, progress and runs are set up before the scene that shows them
// is loaded.
const std::string kStrip = test::kLevelStrip + "/";

class MenuFlowTest : public ::testing::Test {
 protected:
  // Looked up afresh on every call, so the rectangle follows a strip that has scrolled since the
  // last one.
  Rect onScreen(const std::string& path) {
    return game.find(path).getComponent<RectTransform>()->screenRect();
  }
  // The whole rectangle must lie on the screen; a button cut off by an edge counts as not visible,
  // even if its centre could still be pressed.
  bool visible(const std::string& path) {
    const Rect r = onScreen(path);
    return r.min.x >= 0 && r.max().x <= game->screenSize().x && r.min.y >= 0 &&
           r.max().y <= game->screenSize().y;
  }
  // Press and release get a frame each, so the engine sees them as two separate events. A failed
  // assertion leaves this helper but not the test that called it, so later steps still run.
  void tap(const std::string& path) {
    ASSERT_TRUE(visible(path)) << path;
    const Vec2 at = onScreen(path).center();
    game->input().pressPointer(at);
    game.frames(1);
    game->input().releasePointer(at);
    game.frames(1);
  }
  void openFirstPage() {
    game.load("glav");
    game.frames(2);
    tap("Canvas/Page1");
    ASSERT_EQ(game->sceneName(), "Menu");
    game.frames(1);
  }

  test::TestEngine game;
};

TEST_F(MenuFlowTest, MainMenuToTheFirstLevel) {
  openFirstPage();
  tap(kStrip + "Level1");
  EXPECT_TRUE(LevelFlags::l[1]);
  tap("Canvas/Play");
  // The page waits 2 s after the press before it loads the level. Releasing the button does not
  // cancel that wait.
  game.seconds(2);
  EXPECT_EQ(game->sceneName(), "level1");
}

TEST_F(MenuFlowTest, BuyLevelTwoOnThePageAndStartIt) {
  // Written before the page opens, because the purchase below draws on these values: 10 coins less
  // a price of 4 leaves the 6 checked later.
  game->store().setInt("Score1", 10);  // coins
  game->store().setInt("Score", 2);    // progress has reached level 2
  openFirstPage();
  tap(kStrip + "Level2/Unlock/Buy");
  game.seconds(0.6f);
  EXPECT_EQ(Score::coin, 6);
  EXPECT_EQ(Score::b[2], 1);
  EXPECT_FALSE(game.find(kStrip + "Level2/Unlock").activeSelf());
  EXPECT_FALSE(game.find(kStrip + "Level2/Lock").activeSelf());

  // Play starts the selected level, so level 2 is selected here after its purchase; it needs both
  // progress of at least 2 and the bought mark.
  tap(kStrip + "Level2");
  tap("Canvas/Play");
  game.seconds(2);
  EXPECT_EQ(game->sceneName(), "level2");
  EXPECT_EQ(game->store().getInt("Score1", 0), 6);
}

// Today's maze starts from the main menu on its own code, locked level or not, and shows the
// best time on that maze (not the level's best on other mazes).
TEST_F(MenuFlowTest, TodaysMazeFromTheMainMenu) {
  const DailyMaze today = todaysMaze();
  auto text = [&](const std::string& path) { return game.find(path).getComponent<Text>()->text; };
  auto addRun = [&](const std::string& code, long steps) {
    RunRecord run;
    run.level = today.level;
    run.code = code;
    run.steps = steps;
    runStore(*game).add(run);
  };
  // A faster run on another maze of the same level: if runs were not told apart by code, a best
  // time would show here instead of "Not finished yet".
  addRun("ABCDEFGH", 500);
  game.load("glav");
  game.frames(2);
  EXPECT_EQ(text("Canvas/Daily/Detail"),
            "Level " + std::to_string(today.level) + "  \u00b7  " + today.code.text());
  EXPECT_EQ(text("Canvas/Daily/Best"), "Not finished yet");

  // Times count 50 steps to the second: 3125 / 50 = 62.5 s, shown as 1:02.5.
  addRun(today.code.text(), 3125);
  game.load("glav");
  game.frames(2);
  EXPECT_EQ(text("Canvas/Daily/Best"), "Best 1:02.5");

  tap("Canvas/Daily");
  game.frames(1);
  EXPECT_EQ(game->sceneName(), "level" + std::to_string(today.level));
  EXPECT_EQ(currentMazeCodeText(), today.code.text());
}

// Records lists the selected level's fastest runs, and only that level's.
TEST_F(MenuFlowTest, RecordsOfTheSelectedLevel) {
  auto addRun = [&](int level, const std::string& code, long steps, int coins, int deaths) {
    RunRecord run;
    run.level = level;
    run.code = code;
    run.steps = steps;
    run.coins = coins;
    run.deaths = deaths;
    run.date = "2026-12-23 10:00:00";
    runStore(*game).add(run);
  };
  addRun(1, "PW7HWAZS", 3125, 5, 1);
  addRun(1, "GARQ2MZR", 2000, 3, 0);
  // With 100 steps this would head the list if runs of other levels were let in.
  addRun(2, "WYTGARSD", 100, 1, 0);
  // The fastest run of level 1 is the one of 2000 steps, added second, so the replay belongs to
  // Row1.
  runStore(*game).setReplay(runStore(*game).fastest(1, 1)[0].id, "a replay");
  openFirstPage();
  tap(kStrip + "Level1");
  tap("Canvas/Records");
  ASSERT_TRUE(game.find("RecordsCanvas/Panel").activeSelf());
  EXPECT_EQ(game.find("RecordsCanvas/Panel/Box/Title").getComponent<Text>()->text, "Records of level 1");
  const std::string rows = "RecordsCanvas/Panel/Box/Rows/";
  EXPECT_EQ(game.find(rows + "Row1").getComponent<Text>()->text,
            "1.  0:40.0   GARQ2MZR   3 coins   0 deaths   2026-12-23");
  EXPECT_EQ(game.find(rows + "Row2").getComponent<Text>()->text,
            "2.  1:02.5   PW7HWAZS   5 coins   1 deaths   2026-12-23");
  EXPECT_FALSE(game.find(rows + "Row3").activeSelf());
  EXPECT_EQ(game.find("RecordsCanvas/Panel/Box/List").getComponent<Text>()->text, "");
  // Watch only where the run kept its replay.
  EXPECT_TRUE(game.find(rows + "Row1/Watch").activeSelf());
  EXPECT_FALSE(game.find(rows + "Row2/Watch").activeSelf());
  tap("RecordsCanvas/Panel/Box/Close");
  EXPECT_FALSE(game.find("RecordsCanvas/Panel").activeSelf());
}

TEST_F(MenuFlowTest, EveryLevelAndUnlockButtonCanBeScrolledIntoReach) {
  for (const char* page : {"Menu", "Menu2"}) {
    game.load(page);
    game.frames(1);
    const int first = std::string(page) == "Menu" ? 1 : 21;
    // The pointer rests over the scroll area so that the scroll steps below reach it.
    game->input().movePointer(onScreen("Canvas/Scroll").center());
    for (int n = first; n < first + (first == 1 ? 20 : 10); ++n) {
      const std::string tile = kStrip + "Level" + std::to_string(n);
      // The limit of 200 steps keeps a tile that never comes into view from hanging the test; the
      // tap after the loop then fails instead.
      for (int step = 0; step < 200 && !visible(tile); ++step) {
        game->input().scroll(-1);
        game.frames(1);
      }
      tap(tile);
      EXPECT_TRUE(LevelFlags::l[n]) << n;
      // The first level of a page needs no purchase, so no buy button is looked for on it.
      if (n != first) {
        EXPECT_TRUE(visible(tile + "/Unlock/Buy")) << n;
      }
    }
  }
}

TEST_F(MenuFlowTest, DraggingTheStripScrollsIt) {
  game.load("Menu");
  game.frames(1);
  const Vec2 from = onScreen(kStrip + "Level1").center();
  game->input().pressPointer(from);
  game.frames(1);
  // Ten moves of 60 pixels, one per frame, drag 600 pixels to the left; the check below asks for
  // at least 500 of strip travel.
  for (int i = 1; i <= 10; ++i) {
    game->input().movePointer(from - Vec2(60.0f * i, 0));
    game.frames(1);
  }
  game->input().releasePointer(from - Vec2(600, 0));
  game.frames(1);
  EXPECT_LE(game.find("Canvas/Scroll/Strip").getComponent<RectTransform>()->anchoredPosition.x, -500);
  EXPECT_EQ(game->sceneName(), "Menu");
}

TEST_F(MenuFlowTest, BackToTheMainMenuFromBothPages) {
  for (const char* page : {"Menu", "Menu2"}) {
    game.load(page);
    game.frames(1);
    tap("Canvas/Back");
    EXPECT_EQ(game->sceneName(), "glav") << page;
  }
}

TEST_F(MenuFlowTest, ALevelsBackButtonReturnsToItsOwnPage) {
  struct Case {
    const char* level;
    const char* button;
    const char* page;
  };
  for (const Case& c :
       {Case{"level3", "MenuCanvas/BackMenu", "Menu"}, Case{"level25", "MenuCanvas/BackMenu2", "Menu2"},
        Case{"level25", "MenuCanvas/Glav", "glav"}}) {
    game.load(c.level);
    game.frames(1);
    // Of the two page buttons, the one for the other page must be hidden. The "glav" case runs in
    // level 25, so there too it is BackMenu.
    EXPECT_FALSE(game.find(std::string(c.page) == "Menu" ? "MenuCanvas/BackMenu2" : "MenuCanvas/BackMenu")
                     .activeSelf());
    tap(c.button);
    EXPECT_EQ(game->sceneName(), c.page) << c.level;
  }
}

}  // namespace
}  // namespace mz
