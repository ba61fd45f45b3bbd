// Death and continue: the panel, the paid and the video continues, the start-up hold.

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "rules/destroy.h"
#include "rules/hp.h"
#include "rules/score.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// The panel "Pole" starts inactive, with "kino" off and "bue" on inside it, so the tests can tell
// the panel's state from that of its two buttons.
const char* kLevel = R"({ "objects": [
  { "name": "Player", "tag": "l4", "components": [
      { "type": "destroy", "Player": "Player/Visual", "Pole": "Canvas/Pole", "kino": "Canvas/Pole/kino",
        "bue": "Canvas/Pole/bue" } ],
    "children": [{ "name": "Visual" }] },
  { "name": "Canvas", "children": [
      { "name": "Bar", "components": [{ "type": "Image" }, { "type": "HP", "slider": "Canvas/Bar" }] },
      { "name": "Pole", "active": false, "children": [
          { "name": "kino", "active": false }, { "name": "bue" } ] } ] },
  { "name": "Ads", "components": [{ "type": "VelmoraDemoScript" }] }
]})";

class DeathTest : public ::testing::Test {
 protected:
  DeathTest() {
    // These times are set before the load because the level requests its first video as it starts.
    // Waiting 0.6 seconds then covers loading, and 3.1 covers watching up to the reward.
    game->ads().behaviour.loadLatency = 0.5f;
    game->ads().behaviour.showSeconds = 3.0f;
    game.loadJson(kLevel);
    game.frames(1);
  }
  destroy& ball() { return *game.find("Player").getComponent<destroy>(); }
  // Goes through the registry by name, the way a bound button would, and fails the test if the
  // operation is not registered.
  void invoke(const std::string& method) { ASSERT_TRUE(game->registry().invoke(ball(), method)) << method; }
  // Reads the object's own flag and ignores its parents, so a button inside the hidden panel can
  // count as shown.
  bool shown(const std::string& path) { return game.find(path).activeSelf(); }
  // Not the opposite of alive(): a state where only the panel or only the ball has switched fails
  // both.
  bool dead() { return shown("Canvas/Pole") && !shown("Player/Visual"); }
  bool alive() { return !shown("Canvas/Pole") && shown("Player/Visual"); }
  void die() {
    HP::hp = 0;
    game.frames(1);
  }

  test::TestEngine game;
};

// A remainder of 0.01 still counts as alive; death needs zero and shows within that one frame.
TEST_F(DeathTest, ThePanelComesUpInTheFirstFrameAtZeroAndStays) {
  HP::hp = 0.01f;
  game.frames(1);
  EXPECT_TRUE(alive());
  HP::hp = 0;
  game.frames(1);
  EXPECT_TRUE(dead());
  game.frames(30);
  EXPECT_TRUE(dead());
  EXPECT_EQ(HP::hp, 0.0f);
}

TEST_F(DeathTest, PayingThreeCoinsContinues) {
  die();
  // One coin short of the price: the call must leave coins, health and panel untouched.
  Score::coin = 2;
  invoke("addmaneu");
  EXPECT_EQ(Score::coin, 2);
  EXPECT_EQ(HP::hp, 0.0f);
  EXPECT_TRUE(dead());

  Score::coin = 3;
  invoke("addmaneu");
  EXPECT_EQ(Score::coin, 0);
  EXPECT_EQ(HP::hp, 1.0f);
  EXPECT_TRUE(alive());
  // Further frames make sure the ball does not die again once its health is back.
  game.frames(5);
  EXPECT_TRUE(alive());
}

// Only a few frames have run, less than the half second of loading, so no video is ready to show.
TEST_F(DeathTest, AskingForAVideoBeforeOneLoadedOnlyLogs) {
  die();
  invoke("Playreklama");
  EXPECT_TRUE(game->log().contains("Rewarded ad is not ready yet"));
  EXPECT_EQ(game->ads().rewardedShown, 0);
  EXPECT_TRUE(dead());
}

// The swap happens while the ball is alive and the panel hidden, so the right button is in place
// before the first death.
TEST_F(DeathTest, ALoadedVideoSwapsThePanelButtons) {
  EXPECT_FALSE(shown("Canvas/Pole/kino"));
  EXPECT_TRUE(shown("Canvas/Pole/bue"));
  game.seconds(0.6f);
  EXPECT_TRUE(shown("Canvas/Pole/kino"));
  EXPECT_FALSE(shown("Canvas/Pole/bue"));
}

TEST_F(DeathTest, AVideoClosedBeforeItsRewardGrantsNothingAndTheNextIsRequested) {
  game.seconds(0.6f);
  die();
  invoke("Playreklama");
  ASSERT_EQ(game->ads().rewardedShown, 1);
  // One second into a three-second video, so closing comes before the reward.
  game.seconds(1.0f);
  game->ads().closeShowing();
  game.frames(1);
  EXPECT_TRUE(dead());
  EXPECT_EQ(HP::hp, 0.0f);
  EXPECT_FALSE(game->ads().rewardBasedVideo().isLoaded());
  game.seconds(0.6f);
  EXPECT_TRUE(game->ads().rewardBasedVideo().isLoaded()) << "closing asks for the next video";
}

TEST_F(DeathTest, AVideoWatchedToItsRewardContinues) {
  game.seconds(0.6f);
  die();
  invoke("Playreklama");
  game.seconds(3.1f);
  EXPECT_EQ(HP::hp, 1.0f);
  EXPECT_TRUE(alive());
}

// The reward sets health to 1 rather than adding to it: 0.4 becomes 1.0.
TEST_F(DeathTest, ARewardWhileAliveRestoresFullHealth) {
  game.seconds(0.6f);
  HP::hp = 0.4f;
  invoke("Playreklama");
  game.seconds(3.1f);
  EXPECT_EQ(HP::hp, 1.0f);
  EXPECT_TRUE(alive());
}

// The second level has no ball, so if health moved from 0.5, a handler left over from the first
// level would have changed it.
TEST_F(DeathTest, ALeftLevelNoLongerHearsTheSharedVideo) {
  game.seconds(0.6f);
  invoke("Playreklama");
  game.loadJson(R"({ "objects": [{ "name": "Ads", "components": [{ "type": "VelmoraDemoScript" }] }]})",
                "next");
  HP::hp = 0.5f;
  game.seconds(3.1f);  // reward and close reach no handler of the old ball
  EXPECT_EQ(HP::hp, 0.5f);
}

TEST(DeathHold, TheBallCanOnlyFallForTheFirstSecondAndAHalf) {
  test::TestEngine game;
  game.loadJson(R"({ "objects": [
    { "name": "Player", "tag": "l1", "position": [0, 3, 0], "components": [
        { "type": "Rigidbody" }, { "type": "SphereCollider", "radius": 0.5 }, { "type": "destroy" } ] }
  ]})");
  auto* body = game.find("Player").getComponent<Rigidbody>();
  // The hold replaces these constraints instead of adding to them, so the rotation freeze is gone
  // a frame later.
  body->setConstraints(constraints::FreezeRotation);  // whatever the scene had set
  game.frames(1);
  EXPECT_EQ(body->constraints(), constraints::FreezePositionX | constraints::FreezePositionZ);
  // Without the hold this speed would carry the ball about 4 units along x and z in the next
  // second.
  body->setVelocity({4, 0, 4});
  game.seconds(1.0f);
  const Vec3 held = game.find("Player").position();
  EXPECT_NEAR(held.x, 0, 1e-4f);
  EXPECT_NEAR(held.z, 0, 1e-4f);
  EXPECT_LT(held.y, 3.0f) << "it falls";
  // Brings the total just past 1.5 seconds, when the constraints are lifted entirely.
  game.seconds(0.55f);
  EXPECT_EQ(body->constraints(), constraints::None);
}

}  // namespace
}  // namespace mz
