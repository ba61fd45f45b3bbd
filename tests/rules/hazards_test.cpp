// Health and the hazards around it: damage, the K key, beasts, lava, the walking enemy.

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "rules/dhp.h"
#include "rules/enemy_ai.h"
#include "rules/hp.h"
#include "rules/lava.h"
#include "rules/zver.h"
#include "scene_folder.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Drives health and its hazards by calling trigger handlers directly and then running frames.
// Health is one static value, HP::hp: burns and the K key lower it at once or on the next frame,
// and the HP component brings it back into 0 to 1 and copies it to the bar's fill during a frame.
// So a check made before a frame sees the raw value and one made after it sees the corrected one.
// Lava and the walking enemy get their own engine per case.
const char* kHealthScene = R"({ "objects": [
  { "name": "Bar", "components": [{ "type": "Image", "filled": true }, { "type": "HP", "slider": "Bar" }] },
  { "name": "Fire", "tag": "fire", "position": [1, 0, 1], "components": [
    { "type": "AudioSource", "clip": "damage" }, { "type": "dhp" } ] },
  { "name": "Beast", "components": [{ "type": "AudioSource", "clip": "beast" }, { "type": "zver" }] },
  { "name": "Ball", "tag": "l12" },
  { "name": "Wall", "tag": "wall" }
]})";

class HealthTest : public ::testing::Test {
 protected:
  HealthTest() {
    game.loadJson(kHealthScene);
    game.frames(1);
  }
  void burn(const std::string& other = "Ball") {
    game.find("Fire").getComponent<dhp>()->onTriggerEnter(game.find(other));
  }
  float fill() { return game.find("Bar").getComponent<Image>()->fillAmount; }

  test::TestEngine game;
};

TEST_F(HealthTest, SixBurnsFromFullHealthEmptyIt) {
  ASSERT_EQ(HP::hp, 1.0f);
  for (int hit = 1; hit <= 5; ++hit) {
    burn();
    game.frames(1);
  }
  // Single precision: five times 0.2 leaves a sliver.
  EXPECT_GT(HP::hp, 0.0f);
  EXPECT_LT(HP::hp, 1e-6f);
  EXPECT_EQ(fill(), HP::hp);
  // The sixth burn takes the sliver below zero, and it stays negative until the next frame brings
  // it back to 0.
  burn();
  EXPECT_LT(HP::hp, 0.0f);
  game.frames(1);
  EXPECT_EQ(HP::hp, 0.0f);
  EXPECT_EQ(game->audio().played, std::vector<std::string>(6, "damage"));
  EXPECT_FLOAT_EQ(game.find("Fire").position().x, 1);  // fire stays where it is
}

TEST_F(HealthTest, FourKPressesLeaveExactlyZero) {
  for (int press = 1; press <= 4; ++press) {
    game->input().pressKey(Key::K);
    game.frames(1);
    // The release and its own frame make the next pressKey a new press; the check after them also
    // shows that letting go costs nothing.
    game->input().releaseKey(Key::K);
    game.frames(1);
    // Quarters are exact in binary floating point, so exact equality holds here, unlike with the
    // steps of 0.2 above.
    EXPECT_EQ(HP::hp, 1.0f - 0.25f * press) << press;
  }
  EXPECT_EQ(HP::hp, 0.0f);
}

TEST_F(HealthTest, HealthAboveFullIsBroughtBack) {
  HP::hp = 1.7f;
  game.frames(1);
  EXPECT_EQ(HP::hp, 1.0f);
}

TEST_F(HealthTest, WallsMoveFireAndOnlyTheBallWakesTheBeast) {
  // A wall pushes the fire by 1.7 along x and z, from (1, 0, 1) to (2.7, 0, 2.7), and costs no
  // health.
  burn("Wall");
  const Vec3 p = game.find("Fire").position();
  EXPECT_FLOAT_EQ(p.x, 2.7f);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FLOAT_EQ(p.z, 2.7f);
  EXPECT_EQ(HP::hp, 1.0f);

  auto* beast = game.find("Beast").getComponent<zver>();
  beast->onTriggerEnter(game.find("Wall"));
  // The empty list covers the wall's touch of the fire above as well: moving it plays no clip.
  EXPECT_TRUE(game->audio().played.empty());
  beast->onTriggerEnter(game.find("Ball"));
  EXPECT_EQ(game->audio().played, std::vector<std::string>{"beast"});
  EXPECT_EQ(HP::hp, 1.0f);
}

TEST(Lava, RestartsTheRunningLevelOnlyInTheLastFourLevels) {
  struct Case {
    const char* tag;
    bool restarts;
  };
  // l26 and l27 are the two sides of the limit; block is no level tag, yet it still raises the
  // overlay and plays the clip.
  const Case cases[] = {{"l5", false}, {"l26", false}, {"l27", true}, {"l30", true}, {"block", false}};
  for (const Case& c : cases) {
    test::SceneFolder folder;
    folder.add("pool", nlohmann::json::parse(R"({ "objects": [
      { "name": "Perehod" },
      { "name": "Lava", "components": [{ "type": "AudioSource", "clip": "lava" },
                                       { "type": "lava", "Perehod": "Perehod" }] },
      { "name": "Body", "tag": ")" + std::string(c.tag) +
                                             R"(" }
    ]})"));
    test::TestEngine game(1, nullptr, folder.dir());
    game.load("pool");
    game.frames(1);
    ASSERT_EQ(game.scene().find("Perehod"), nullptr) << "hidden at start";
    // A restart loads the same scene name again, so only the load count can tell it from no
    // restart.
    const int loads = game->sceneLoads();

    game.find("Lava").getComponent<lava>()->onTriggerEnter(game.find("Body"));
    EXPECT_NE(game.scene().find("Perehod"), nullptr) << c.tag;
    EXPECT_EQ(game->audio().played, std::vector<std::string>{"lava"}) << c.tag;
    // The two waits end at 1.95 s and 2.05 s, on either side of the two-second delay.
    game.seconds(1.95f);
    EXPECT_EQ(game->sceneLoads(), loads) << c.tag;
    game.seconds(0.1f);
    EXPECT_EQ(game->sceneLoads(), loads + (c.restarts ? 1 : 0)) << c.tag;
    EXPECT_EQ(game->sceneName(), "pool");
  }
}

TEST(EnemyAI, WalksTowardsTheBallOnlyStrictlyBetweenItsDistances) {
  struct Case {
    float ballZ;
    bool defaults;
    bool moves;
  };
  // The last case repeats the distance of the first, 3, so only the missing fields can explain why
  // that enemy stays still.
  const Case cases[] = {
      {3.0f, false, true},  {6.0f, false, false},                       // exactly seeDistance
      {0.5f, false, false},                                             // exactly attackDistance
      {7.0f, false, false}, {0.3f, false, false}, {3.0f, true, false},  // the defaults keep it still
  };
  for (const Case& c : cases) {
    test::TestEngine game;
    nlohmann::json enemy = {{"type", "EnemyAI"}};
    if (!c.defaults) enemy.update({{"seeDistance", 6}, {"attackDistance", 0.5}, {"speed", 1}});
    game.loadJson(nlohmann::json{{"objects",
                                  {
                                      {{"name", "Enemy"}, {"components", {enemy}}},
                                      {{"name", "Player"}, {"position", {0, 0, c.ballZ}}},
                                  }}});
    game.frames(1, 0.1f);  // the longest frame the engine takes
    const Vec3 p = game.find("Enemy").position();
    if (c.moves) {
      // Speed 1 over a frame of 0.1 s gives a step of 0.1 towards the ball.
      EXPECT_NEAR(p.z, 0.1f, 1e-5f) << "ball at " << c.ballZ;
      EXPECT_NEAR(p.y, -0.0001f, 1e-7f);
      EXPECT_NEAR(p.x, 0, 1e-6f);
    } else {
      EXPECT_EQ(p, Vec3(0)) << "ball at " << c.ballZ;
    }
  }
}

}  // namespace
}  // namespace mz
