// Level unlock buttons: the price table, the refused press, the 0.5 s wait and its key.

#include <gtest/gtest.h>

#include "menus/unlock_button.h"
#include "rules/score.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Presses unlock buttons with a chosen number of coins and checks the coins, the level's entry in
// Score::b, the store and the sound. Each test gets its button from the fixture first, then sets
// the static Score values, presses and lets engine time pass. A refused press leaves the coins
// alone and the entry at 0; an accepted one sounds at once, but the coins go and the entry becomes
// 1 only after the wait. Score outlives a single test, so each test sets the coins it starts from.
class UnlockTest : public ::testing::Test {
 protected:
  // Every call loads a new scene in place of the last one, so a reference from an earlier call
  // must not be used afterwards. Level 2's type carries no number; level 3's is "bue3".
  UnlockButton& button(int level) {
    const std::string type = level == 2 ? "bue" : "bue" + std::to_string(level);
    game.loadJson(nlohmann::json{
        {"objects",
         {{{"name", "Buy"},
           {"components", {{{"type", type}}, {{"type", "AudioSource"}, {"clip", "unlock"}}}}}}}});
    game.frames(1);
    return *game.find("Buy").getComponent<UnlockButton>();
  }

  test::TestEngine game;
};

// Every level's price, written out here rather than read from the game's table, so a wrong row
// there fails: {level, coins the press needs, coins the unlock takes}.
constexpr int kPrices[][3] = {
    {2, 5, 4},    {3, 10, 10},  {4, 10, 10},  {5, 10, 10},  {6, 20, 20},  {7, 20, 20},  {8, 20, 20},
    {9, 20, 20},  {10, 20, 20}, {11, 30, 30}, {12, 30, 30}, {13, 30, 30}, {14, 30, 30}, {15, 30, 30},
    {16, 40, 40}, {17, 40, 40}, {18, 40, 40}, {19, 40, 40}, {20, 40, 40}, {22, 10, 10}, {23, 10, 10},
    {24, 10, 10}, {25, 10, 10}, {26, 15, 15}, {27, 15, 15}, {28, 15, 15}, {29, 20, 20}, {30, 20, 20},
};

TEST_F(UnlockTest, EveryLevelRefusesOneCoinShortAndTakesItsPrice) {
  for (const auto& [level, needed, taken] : kPrices) {
    SCOPED_TRACE("level " + std::to_string(level));
    for (const int coins : {needed - 1, needed}) {
      UnlockButton& b = button(level);
      Score::coin = coins;
      // 2 is neither outcome, so finding 0 or 1 afterwards proves that the press wrote the entry.
      Score::b[level] = 2;
      b.onPointerDown();
      // Long enough to pass the 0.5 s wait. For level 2, 4 coins are refused and stay 4, while 5
      // are accepted and leave 1.
      game.seconds(0.55f);
      const bool accepted = coins >= needed;
      EXPECT_EQ(Score::b[level], accepted ? 1 : 0) << coins << " coins";
      EXPECT_EQ(Score::coin, accepted ? coins - taken : coins) << coins << " coins";
    }
  }
}

struct PriceCase {
  int level;
  int coins;
  bool accepted;
  int coinsLeft;
};

class PriceTest : public UnlockTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceTest, TakesThePriceHalfASecondAfterAnAcceptedPress) {
  const PriceCase c = GetParam();
  UnlockButton& b = button(c.level);
  Score::coin = c.coins;
  Score::b[c.level] = 2;  // a refused press sets it to 0
  b.onPointerDown();
  // The sound belongs to the press and not to the end of the wait; a refused press is silent.
  EXPECT_EQ(game->audio().played,
            c.accepted ? std::vector<std::string>{"unlock"} : std::vector<std::string>{});
  EXPECT_EQ(Score::coin, c.coins);  // nothing spent before the wait ends
  game.seconds(0.45f);
  EXPECT_EQ(Score::coin, c.coins);
  // The two waits stand on either side of the half second: 0.45 s is too early, 0.55 s is past it.
  game.seconds(0.1f);
  EXPECT_EQ(Score::coin, c.coinsLeft);
  EXPECT_EQ(Score::b[c.level], c.accepted ? 1 : 0);
  // The fallback of -1 tells a key that was never written from the 0 that a refusal stores.
  EXPECT_EQ(game->store().getInt("Score" + std::to_string(c.level), -1), Score::b[c.level]);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PriceTest,
    ::testing::Values(PriceCase{2, 4, false, 4}, PriceCase{2, 5, true, 1},  // level 2 needs 5 and takes 4
                      PriceCase{3, 10, true, 0}, PriceCase{9, 19, false, 19}, PriceCase{11, 35, true, 5},
                      PriceCase{16, 39, false, 39}, PriceCase{16, 40, true, 0}, PriceCase{20, 41, true, 1},
                      PriceCase{22, 10, true, 0}, PriceCase{26, 14, false, 14}, PriceCase{26, 15, true, 0},
                      PriceCase{29, 20, true, 0}, PriceCase{30, 19, false, 19}, PriceCase{30, 20, true, 0}));

TEST_F(UnlockTest, ASecondPressWhileTheFirstWaitsTakesNothingMore) {
  UnlockButton& b = button(3);
  Score::coin = 25;
  b.onPointerDown();
  b.onPointerUp();
  game.seconds(0.2f);
  // This press comes 0.2 s into the wait, when the 25 coins are still whole and would cover a
  // second price of 10. The result must be 15 and not 5, with one sound.
  b.onPointerDown();
  game.seconds(1);
  EXPECT_EQ(Score::coin, 15);
  EXPECT_EQ(game->audio().played.size(), 1u);
}

TEST_F(UnlockTest, ScaleWhileHeldAndOnlyItsOwnLevelChanges) {
  UnlockButton& b = button(5);
  // Three coins are short of level 5's price of 10, so the scaling is seen to work on a refused
  // press too.
  Score::coin = 3;
  Score::b[4] = 1;
  b.onPointerDown();
  EXPECT_EQ(b.object().localScale(), Vec3(1.2f));
  b.onPointerUp();
  EXPECT_EQ(b.object().localScale(), Vec3(1));
  game.frames(1);
  EXPECT_EQ(Score::b[4], 1);
  EXPECT_EQ(Score::coin, 3);
  EXPECT_EQ(game->store().getInt("Score5", -1), 0);
  // Level 4's entry was set in memory alone, so -1 here shows that the press stored its own
  // level's key and not its neighbour's.
  EXPECT_EQ(game->store().getInt("Score4", -1), -1);
}

}  // namespace
}  // namespace mz
