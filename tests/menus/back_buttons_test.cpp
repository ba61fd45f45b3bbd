// Back, replay, health and quit buttons.

#include <gtest/gtest.h>

#include "menus/back_buttons.h"
#include "rules/hp.h"
#include "rules/score.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Calls the handlers of the back, resume and exit buttons, or presses Escape, then lets simulated
// time pass and reads the scene name, counters and health. The fixture loads a small JSON scene
// and runs one frame, so components have started before a handler is called. Tests that vary the
// ad fill rate or the platform build a new engine for each case and set the value before loading.
constexpr const char* kBackScene = R"({ "objects": [
  { "name": "N1" }, { "name": "N2" },
  { "name": "Back", "components": [ { "type": "nazad", "n1": "N1", "n2": "N2" } ] },
  { "name": "Resume", "components": [ { "type": "resume" }, { "type": "AudioSource", "clip": "resume" } ] },
  { "name": "Exit", "components": [ { "type": "exit" } ] }
]})";

class BackTest : public ::testing::Test {
 protected:
  BackTest() {
    game.loadJson(kBackScene);
    game.frames(1);
  }
  template <class T>
  T& on(const std::string& name) {
    // The pointer is dereferenced untested, so the named object must carry a T.
    return *game.find(name).getComponent<T>();
  }

  test::TestEngine game;
};

TEST_F(BackTest, PressAndBoundOperationsLoadTheirSceneAtTheEndOfTheFrame) {
  struct Case {
    void (nazad::*operation)();
    const char* scene;
  };
  const Case cases[] = {{&nazad::onPointerDown, "Menu"}, {&nazad::Glav, "glav"}, {&nazad::Menu2, "Menu2"}};
  for (const Case& c : cases) {
    // Loaded again for each case, because the previous operation replaced the scene that holds
    // Back and N1.
    game.loadJson(kBackScene);
    game.seconds(1.5f);  // an interstitial has loaded: the back buttons still show none
    (on<nazad>("Back").*c.operation)();
    // Read before the next frame, while the old scene and its N1 still exist.
    EXPECT_EQ(game.find("N1").localScale(), Vec3(1.1f)) << c.scene;
    game.frames(1);
    EXPECT_EQ(game->sceneName(), c.scene);
    EXPECT_EQ(game->ads().interstitialsShown, 0);
  }
}

TEST_F(BackTest, ReleaseRestoresBothObjects) {
  // Two different starting scales show that release sets 1 outright: dividing 3 by a press factor
  // of 1.1 would leave about 2.73.
  game.find("N1").setLocalScale(Vec3(1.1f));
  game.find("N2").setLocalScale(Vec3(3));
  on<nazad>("Back").onPointerUp();
  EXPECT_EQ(game.find("N1").localScale(), Vec3(1));
  EXPECT_EQ(game.find("N2").localScale(), Vec3(1));
}

TEST_F(BackTest, StartCopiesTheStoredProgress) {
  // The constructor has already started one nazad, so the value is stored first and the scene
  // loaded again.
  game->store().setInt("Score", 12);
  game.loadJson(kBackScene);
  game.frames(1);
  EXPECT_EQ(nazad::Score_Player, 12);
}

// A page scene carries nazad on its root, so it can be reloaded by name.
TEST(PlayPressedTest, ReloadsTheRunningSceneAfterOneSecondWithAReadyInterstitial) {
  for (const bool filled : {true, false}) {
    test::TestEngine game;
    game->ads().behaviour.fillRate = filled ? 1.0f : 0.0f;
    game.load("Menu");
    game.seconds(1.5f);
    game.find("Canvas").getComponent<nazad>()->PlayPressed();
    EXPECT_EQ(game.find("Canvas/Back").localScale(), Vec3(1.1f));
    // The name is Menu before and after, so only this counter can show the reload.
    const int loads = game->sceneLoads();
    game.seconds(0.95f);
    EXPECT_EQ(game->sceneLoads(), loads);
    game.seconds(0.1f);
    EXPECT_EQ(game->sceneLoads(), loads + 1);
    EXPECT_EQ(game->sceneName(), "Menu");
    EXPECT_EQ(game->ads().interstitialsShown, filled ? 1 : 0);
  }
}

TEST_F(BackTest, ResumeNeedsThreeCoinsAndRefillsHalfASecondLater) {
  HP::hp = 0.4f;
  Score::coin = 2;
  on<resume>("Resume").onPointerDown();
  EXPECT_EQ(game.find("Resume").localScale(), Vec3(1.2f));
  game.seconds(1);
  EXPECT_EQ(Score::coin, 2);
  EXPECT_FLOAT_EQ(HP::hp, 0.4f);
  EXPECT_TRUE(game->audio().played.empty());
  on<resume>("Resume").onPointerUp();
  EXPECT_EQ(game.find("Resume").localScale(), Vec3(1));

  Score::coin = 3;
  on<resume>("Resume").onPointerDown();
  EXPECT_EQ(game->audio().played, std::vector<std::string>{"resume"});
  // Brackets the half-second wait: nothing is paid at 0.45 s, and by 0.55 s both coins and health
  // have changed.
  game.seconds(0.45f);
  EXPECT_EQ(Score::coin, 3);
  game.seconds(0.1f);
  EXPECT_EQ(Score::coin, 0);
  EXPECT_FLOAT_EQ(HP::hp, 1.0f);
}

TEST_F(BackTest, ResumePressedTwiceWhileWaitingTakesThreeCoinsOnce) {
  HP::hp = 0.5f;
  // Seven coins would cover two payments and leave 1, so 4 proves a single charge.
  Score::coin = 7;
  on<resume>("Resume").onPointerDown();
  game.seconds(0.2f);
  on<resume>("Resume").onPointerDown();
  game.seconds(1);
  EXPECT_EQ(Score::coin, 4);
}

// Coins spent on health already full would buy nothing.
TEST_F(BackTest, ResumeAtFullHealthKeepsTheCoins) {
  HP::hp = 1.0f;
  Score::coin = 5;
  on<resume>("Resume").onPointerDown();
  game.seconds(1);
  EXPECT_EQ(Score::coin, 5);
  EXPECT_TRUE(game->audio().played.empty());
  EXPECT_EQ(game.find("Resume").localScale(), Vec3(1.2f));  // the press still shows
}

TEST(ExitTest, QuitsOnlyOnAndroid) {
  for (const char* platform : {"Linux", "Android"}) {
    for (const bool byKey : {false, true}) {
      test::TestEngine game;
      game->app().platform = platform;
      game.loadJson(kBackScene);
      game.frames(1);
      if (byKey) {
        // The key is noticed during a frame, while the direct handler call below acts at once.
        game->input().pressKey(Key::Escape);
        game.frames(1);
      } else {
        game.find("Exit").getComponent<exit>()->onPointerDown();
        EXPECT_EQ(game.find("Exit").localScale(), Vec3(1.2f, 1.2f, 1.0f));
      }
      EXPECT_EQ(game->app().quitRequested(), std::string(platform) == "Android") << platform << byKey;
    }
  }
}

}  // namespace
}  // namespace mz
