// Coins: pickup by the ball, the wall step, and the per-frame save.

#include <limits>

#include <gtest/gtest.h>

#include "rules/coin.h"
#include "rules/score.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Each test gets a fresh scene with one coin and three bodies it may meet. Contacts are made by
// calling the coin's onTriggerEnter directly, so no physics overlap is needed, and the effects are
// read from Score::coin, the store, the played sounds and the coin's position.
class CoinTest : public ::testing::Test {
 protected:
  CoinTest() {
    game.loadJson(R"({ "objects": [
      { "name": "Coin", "tag": "coin", "position": [2, 0.6, 4], "components": [
        { "type": "AudioSource", "clip": "coin" }, { "type": "coin" } ] },
      { "name": "Ball", "tag": "l3" },
      { "name": "Wall", "tag": "wall" },
      { "name": "Block", "tag": "block" }
    ]})");
    game.frames(1);
  }
  Object& coinObject() { return game.find("Coin"); }
  void enter(const std::string& other) {
    coinObject().getComponent<coin>()->onTriggerEnter(game.find(other));
  }

  test::TestEngine game;
};

TEST_F(CoinTest, TheBallTakesOneCoinAndTheCoinIsGoneOneSecondLater) {
  Score::coin = 4;
  enter("Ball");
  EXPECT_EQ(Score::coin, 5);
  const Vec3 p = coinObject().position();
  EXPECT_FLOAT_EQ(p.x, 2);
  // The coin is lifted from 0.6 to 5 over the same spot and stays in the scene until its second is
  // up.
  EXPECT_FLOAT_EQ(p.y, 5.0f);
  EXPECT_FLOAT_EQ(p.z, 4);
  EXPECT_EQ(game->audio().played, std::vector<std::string>{"coin"});

  game.seconds(0.95f);
  ASSERT_NE(game.scene().find("Coin"), nullptr);
  EXPECT_EQ(game->store().getInt("Score1", 0), 5);
  // The two waits, 0.95 and then 0.1, bracket the one-second mark.
  game.seconds(0.1f);
  EXPECT_EQ(game.scene().find("Coin"), nullptr);
  EXPECT_EQ(Score::coin, 5);
}

// A store or a replay can hold any count: the next coin keeps the largest, never wraps.
TEST_F(CoinTest, ACountAtTheLargestIntegerStaysThere) {
  game->store().setInt("Score1", std::numeric_limits<int>::max());
  Score::loadRecord(game->store());
  enter("Ball");
  EXPECT_EQ(Score::coin, std::numeric_limits<int>::max());
  game.frames(1);
  EXPECT_EQ(game->store().getInt("Score1", 0), std::numeric_limits<int>::max());
}

TEST_F(CoinTest, AWallMovesItAsideAndOtherBodiesChangeNothing) {
  enter("Wall");
  Vec3 p = coinObject().position();
  // Each step adds 1.7 to x and z: 2 becomes 3.7, then 5.4.
  EXPECT_FLOAT_EQ(p.x, 3.7f);
  EXPECT_FLOAT_EQ(p.y, 0.6f);
  EXPECT_FLOAT_EQ(p.z, 5.7f);
  enter("Wall");  // still inside a wall: another step
  EXPECT_FLOAT_EQ(coinObject().position().x, 5.4f);

  enter("Block");
  EXPECT_FLOAT_EQ(coinObject().position().x, 5.4f);
  // Nothing here sets the count, so it must be zero once the fixture is built.
  EXPECT_EQ(Score::coin, 0);
  EXPECT_TRUE(game->audio().played.empty());
}

TEST_F(CoinTest, SpinsOneDegreePerFrame) {
  const Vec3 before = coinObject().forward();
  game.frames(90);
  // At 90 degrees the dot product is near 0, where acos is least sensitive to rounding.
  const float turned = glm::degrees(std::acos(glm::dot(before, coinObject().forward())));
  EXPECT_NEAR(turned, 90.0f, 0.01f);
}

}  // namespace
}  // namespace mz
