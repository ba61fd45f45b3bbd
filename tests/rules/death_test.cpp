// Death and continue: the panel, the paid and the video continues, the start-up hold.

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "rules/destroy.h"
#include "rules/hp.h"
#include "rules/score.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Steps a simulated engine frame by frame and checks what the destroy component does when health
// reaches zero. The tests write the shared values HP::hp and Score::coin directly, invoke methods
// of the component by name, then look at which objects are active. The DeathTest cases share one
// small scene with a ball, a panel and a rewarded video whose timing is fixed before loading. The
// two suites after them build scenes with a Rigidbody and check that the component holds the ball
// at start-up and after death. Health is acted on in a frame, so a test must run one after setting
// it.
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
  // The ad timing is set before the scene loads, because the scene requests its first video by
  // itself. With a latency of 0.5 s, waiting 0.6 s gives a loaded video, and 3.1 s outlasts a
  // showing of 3 s.
  DeathTest() {
    game->ads().behaviour.loadLatency = 0.5f;
    game->ads().behaviour.showSeconds = 3.0f;
    game.loadJson(kLevel);
    game.frames(1);
  }
  destroy& ball() { return *game.find("Player").getComponent<destroy>(); }
  // A failed ASSERT here leaves only this helper, so the calling test still runs on to its own
  // checks.
  void invoke(const std::string& method) { ASSERT_TRUE(game->registry().invoke(ball(), method)) << method; }
  bool shown(const std::string& path) { return game.find(path).activeSelf(); }
  // Not the opposite of alive(): a panel shown over a visible ball satisfies neither, so a
  // half-done switch fails both checks.
  bool dead() { return shown("Canvas/Pole") && !shown("Player/Visual"); }
  bool alive() { return !shown("Canvas/Pole") && shown("Player/Visual"); }
  void die() {
    HP::hp = 0;
    game.frames(1);
  }

  test::TestEngine game;
};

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
  // One coin short of the price: the refused call must take nothing, not even the two coins that
  // are there.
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
  // Health is looked at again in later frames, so a continue that only hid the panel would bring
  // it back here.
  game.frames(5);
  EXPECT_TRUE(alive());
}

TEST_F(DeathTest, AskingForAVideoBeforeOneLoadedOnlyLogs) {
  die();
  // Only two frames have passed since loading, far less than the 0.5 s latency.
  invoke("Playreklama");
  EXPECT_TRUE(game->log().contains("Rewarded ad is not ready yet"));
  EXPECT_EQ(game->ads().rewardedShown, 0);
  EXPECT_TRUE(dead());
}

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
  // One second into a showing of three, so the reward has not come yet.
  game.seconds(1.0f);
  game->ads().closeShowing();
  game.frames(1);
  EXPECT_TRUE(dead());
  EXPECT_EQ(HP::hp, 0.0f);
  // The closed video is used up, and its successor needs 0.5 s to load: not ready one frame later,
  // ready after 0.6 s.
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

TEST_F(DeathTest, ARewardWhileAliveRestoresFullHealth) {
  game.seconds(0.6f);
  HP::hp = 0.4f;
  invoke("Playreklama");
  game.seconds(3.1f);
  EXPECT_EQ(HP::hp, 1.0f);
  EXPECT_TRUE(alive());
}

TEST_F(DeathTest, ALeftLevelNoLongerHearsTheSharedVideo) {
  game.seconds(0.6f);
  invoke("Playreklama");
  // The new scene has an ad object but no ball, while the video belongs to the engine and plays on
  // across the change.
  game.loadJson(R"({ "objects": [{ "name": "Ads", "components": [{ "type": "VelmoraDemoScript" }] }]})",
                "next");
  // A value that shows a stray reward: a handler of the old ball would turn it into 1.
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
  HP::hp = 1.0f;  // alive: a dead ball stands still
  auto* body = game.find("Player").getComponent<Rigidbody>();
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
  // Together with the earlier frame and second this makes just over 1.55 s, shortly past the end
  // of the hold.
  game.seconds(0.55f);
  // The release clears every constraint and does not bring back the FreezeRotation set above.
  EXPECT_EQ(body->constraints(), constraints::None);
}

// Dead, the ball neither rolls on nor answers a push, even when it dies during the start-up
// hold; the continue lets it roll again from rest where it stood.
TEST(DeathStill, ADeadBallStandsStillUntilItIsContinued) {
  // 0.5 s falls inside the start-up hold and 2 s after it. In the first case the hold runs out
  // while the ball is dead, which must not set it free.
  for (const float diesAt : {0.5f, 2.0f}) {
    SCOPED_TRACE(diesAt);
    test::TestEngine game;
    game.loadJson(R"({ "objects": [
      { "name": "Ground", "position": [0, -0.5, 0], "components": [{ "type": "BoxCollider", "size": [60, 1, 60] }] },
      { "name": "Player", "tag": "l1", "position": [0, 0.5, 0], "components": [
          { "type": "Rigidbody" }, { "type": "SphereCollider", "radius": 0.5 },
          { "type": "destroy", "Player": "Player/Visual", "Pole": "Canvas/Pole" } ],
        "children": [{ "name": "Visual" }] },
      { "name": "Canvas", "children": [{ "name": "Pole", "active": false }] }
    ]})");
    Object& ball = game.find("Player");
    auto* body = ball.getComponent<Rigidbody>();
    game.seconds(diesAt);
    body->setVelocity({3, 0, 0});
    game.frames(5);
    HP::hp = 0;
    game.frames(1);
    ASSERT_TRUE(ball.getComponent<destroy>()->dead());
    const Vec3 stood = ball.position();
    for (int frame = 0; frame < 120; ++frame) {  // past the end of the hold
      // Two kinds of push, a force applied over time and a direct change of velocity, since
      // stopping one need not stop the other.
      body->addForce({15, 0, 0});
      body->addForce({0.2f, 0, 0}, ForceMode::VelocityChange);
      game.frames(1);
    }
    EXPECT_NEAR(ball.position().x, stood.x, 1e-5f) << "it rolled on unseen";
    EXPECT_NEAR(ball.position().y, stood.y, 1e-5f);
    EXPECT_NEAR(ball.position().z, stood.z, 1e-5f);

    Score::coin = 3;
    ASSERT_TRUE(game->registry().invoke(*ball.getComponent<destroy>(), "addmaneu"));
    EXPECT_FALSE(ball.getComponent<destroy>()->dead());
    EXPECT_EQ(body->constraints(), constraints::None);
    // The pushes while dead must not have been saved up: 120 velocity changes of 0.2 would come to
    // 24.
    EXPECT_EQ(body->velocity().x, 0.0f) << "from rest";
    for (int frame = 0; frame < 30; ++frame) {
      body->addForce({15, 0, 0});
      game.frames(1);
    }
    EXPECT_GT(ball.position().x, stood.x + 0.5f) << "a continued ball rolls again";
  }
}

}  // namespace
}  // namespace mz
