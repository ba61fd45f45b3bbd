// What the rules need from the level scenes: the HUD wiring, and lava only in the last levels,
// off the middle of its cell so the ball can roll past.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics.h"
#include "rules/destroy.h"
#include "rules/finish.h"
#include "rules/lava.h"
#include "support/test_engine.h"

namespace mz {
namespace {

TEST(LevelContent, LavaLiesOnlyInTheLastFourLevelsBesideTheCorridorMiddle) {
  for (int level : {1, 26, 27, 28, 29, 30}) {
    test::TestEngine game;
    game.load("level" + std::to_string(level));
    const auto pools = game.scene().findAllWithTag("lava");
    EXPECT_EQ(pools.size(), level >= 27 ? 3u : 0u) << "level " << level;
    for (Object* pool : pools) {
      EXPECT_EQ(pool->getComponent<lava>()->Perehod, game.scene().findPathAny("Canvas/Perehod"));
      // The ball (radius 0.5, on the floor) rolling along a cell's middle line touches the
      // pool's trigger only within this distance of it.
      const auto* box = pool->getComponent<BoxCollider>();
      ASSERT_NE(box, nullptr);
      const float top = box->center.y + box->size.y / 2;
      const float reach = std::sqrt(0.25f - (0.5f - top) * (0.5f - top));
      const Vec3 p = pool->position();
      // Cell centres lie on even coordinates.
      EXPECT_GT(std::abs(p.x - 2 * std::round(p.x / 2)) - box->size.x / 2, reach) << pool->name();
      EXPECT_GT(std::abs(p.z - 2 * std::round(p.z / 2)) - box->size.z / 2, reach) << pool->name();
    }
  }
}

TEST(LevelContent, NothingOfTheLevelItselfFallsIntoLava) {
  // The pools must clear the ground and the walls: whatever enters them raises the overlay
  // for good.
  for (int level : {27, 30}) {
    test::TestEngine game;
    game.load("level" + std::to_string(level));
    game.seconds(3);
    EXPECT_FALSE(game.scene().findPathAny("Canvas/Perehod")->activeSelf()) << "level " << level;
  }
}

TEST(LevelContent, TheBallAndTheFinishRingAreWiredToTheHud) {
  test::TestEngine game;
  game.load("level7");
  auto* ball = game.find("Player").getComponent<destroy>();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->Pole, game.scene().findPathAny("Canvas/Pole"));
  EXPECT_EQ(ball->Player, game.scene().findPathAny("Player/Visual"));
  int rings = 0;
  for (Object* o : game.scene().findAllWithTag("finish")) {
    EXPECT_EQ(o->getComponent<finish>()->Perehod, game.scene().findPathAny("Canvas/Perehod"));
    ++rings;
  }
  EXPECT_EQ(rings, 4);
}

}  // namespace
}  // namespace mz
