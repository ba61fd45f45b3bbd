// The level finish: progress per page, the return to the page, the interstitial.

#include <gtest/gtest.h>

#include "rules/finish.h"
#include "rules/score.h"
#include "scene_folder.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Calls the finish trigger by hand on a ball whose tag names the level, then checks the stored
// progress and the page that follows. Each case writes small scenes into a folder, starts a fresh
// engine on them, enters the finish and steps time past the two-second wait before the page loads.
// Progress sits in two static counters of Score, so cases compare those directly, and a new engine
// has to start with both at zero.
class FinishTest : public ::testing::Test {
 protected:
  FinishTest() {
    folder.add("Menu", {{"objects", nlohmann::json::array()}});
    folder.add("Menu2", {{"objects", nlohmann::json::array()}});
    folder.add("level", nlohmann::json::parse(R"({ "objects": [
      { "name": "Perehod" },
      { "name": "Finish", "components": [{ "type": "finish", "Perehod": "Perehod" }] },
      { "name": "Ball" }
    ]})"));
  }
  // Starts the level with the ball tagged `tag`.
  std::unique_ptr<test::TestEngine> start(const std::string& tag, float fillRate = 1.0f) {
    auto game = std::make_unique<test::TestEngine>(1, nullptr, folder.dir());
    (*game)->ads().behaviour.fillRate = fillRate;
    (*game)->ads().behaviour.loadLatency = 0.5f;
    game->load("level");
    game->find("Ball").setTag(tag);
    // This frame lets the finish hide Perehod, which scene().find then no longer returns.
    game->frames(1);
    return game;
  }
  void enter(test::TestEngine& game) {
    game.find("Finish").getComponent<finish>()->onTriggerEnter(game.find("Ball"));
  }

  // As a fixture member the folder outlives each test's local engine, so the page files still
  // exist when the delayed return loads them.
  test::SceneFolder folder;
};

TEST_F(FinishTest, RaisesThePageProgressAndReturnsToThePage) {
  struct Case {
    const char* tag;
    int* field;
    int atLeast;
    const char* page;
  };
  // Finishing level n opens n + 1, and the second page counts from its own start: l20 gives 21 on
  // Score_Level, while l21 gives 21 - 20 + 1 = 2 on Score_Level1.
  const Case cases[] = {
      {"l1", &Score::Score_Level, 2, "Menu"},     {"l9", &Score::Score_Level, 10, "Menu"},
      {"l19", &Score::Score_Level, 20, "Menu"},   {"l20", &Score::Score_Level, 21, "Menu"},
      {"l21", &Score::Score_Level1, 2, "Menu2"},  {"l29", &Score::Score_Level1, 10, "Menu2"},
      {"l30", &Score::Score_Level1, 11, "Menu2"},
  };
  for (const Case& c : cases) {
    auto game = start(c.tag);
    ASSERT_EQ(game->scene().find("Perehod"), nullptr) << "hidden at start";
    enter(*game);
    EXPECT_NE(game->scene().find("Perehod"), nullptr) << c.tag;
    EXPECT_EQ(*c.field, c.atLeast) << c.tag;
    EXPECT_EQ(Score::Score_Level + Score::Score_Level1, c.atLeast)
        << c.tag << ": the other page is untouched";
    game->frames(1);
    EXPECT_EQ((*game)->store().getInt(c.field == &Score::Score_Level ? "Score" : "Score01", 0), c.atLeast);

    game->seconds(1.95f);
    EXPECT_EQ((*game)->sceneName(), "level") << c.tag;
    game->seconds(0.1f);
    EXPECT_EQ((*game)->sceneName(), c.page) << c.tag;
  }
}

TEST_F(FinishTest, NeverLowersProgress) {
  struct Case {
    const char* tag;
    int level, level1;  // before
    int expectLevel, expectLevel1;
  };
  // l3 would give 4, below the 10 already reached; l5 gives exactly the 6 held; l25 gives 6, which
  // replaces 0 but not 9.
  const Case cases[] = {
      {"l3", 10, 0, 10, 0},
      {"l5", 6, 0, 6, 0},
      {"l25", 4, 0, 4, 6},
      {"l25", 4, 9, 4, 9},
  };
  for (const Case& c : cases) {
    auto game = start(c.tag);
    // Set after start(), because building the engine loads the record and would overwrite these
    // values.
    Score::Score_Level = c.level;
    Score::Score_Level1 = c.level1;
    enter(*game);
    EXPECT_EQ(Score::Score_Level, c.expectLevel) << c.tag;
    EXPECT_EQ(Score::Score_Level1, c.expectLevel1) << c.tag;
  }
}

TEST_F(FinishTest, ShowsTheInterstitialOnlyIfItLoaded) {
  for (float fill : {1.0f, 0.0f}) {
    auto game = start("l2", fill);
    enter(*game);
    game->seconds(2.05f);
    EXPECT_EQ((*game)->ads().interstitialsShown, fill > 0 ? 1 : 0);
    EXPECT_EQ((*game)->sceneName(), "Menu");
  }
}

TEST_F(FinishTest, ASecondEntryChangesNothingFurther) {
  auto game = start("l1");
  enter(*game);
  game->seconds(1.0f);
  enter(*game);
  EXPECT_EQ(Score::Score_Level, 2);
  // This is 2.05 s after the first entry, so a wait restarted by the second entry would still be
  // running.
  game->seconds(1.05f);
  EXPECT_EQ((*game)->sceneName(), "Menu");
  // One load for the level and one for the page.
  EXPECT_EQ((*game)->sceneLoads(), 2);
  EXPECT_EQ((*game)->ads().interstitialsShown, 1);
}

TEST_F(FinishTest, OtherBodiesAreIgnored) {
  auto game = start("block");
  enter(*game);
  EXPECT_EQ(game->scene().find("Perehod"), nullptr);
  game->seconds(2.5f);
  EXPECT_EQ(Score::Score_Level, 0);
  EXPECT_EQ((*game)->sceneName(), "level");
}

}  // namespace
}  // namespace mz
