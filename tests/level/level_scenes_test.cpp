// The thirty level scenes as shipped: each builds its own maze, keeps its spawn areas inside
// it, and holds enough coins to buy the next level of its page.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "level/level_flags.h"
#include "level/sequence_spawner.h"
#include "level/spown_object.h"
#include "maze/maze_spawner.h"
#include "menus/unlock_button.h"
#include "support/test_engine.h"

namespace mz {
namespace {

struct LevelContent {
  int coins = 0;
};

LevelContent checkLevel(int level) {
  SCOPED_TRACE("level" + std::to_string(level));
  test::TestEngine t(static_cast<uint64_t>(level));
  LevelFlags::select(level);  // as its level button does; level 2 has no marker to do it
  t.load("level" + std::to_string(level));
  LevelContent content;
  for (Object* coin : t.scene().findAllWithTag("coin")) {
    ++content.coins;
    const Vec3 p = coin->position();
    const int x = static_cast<int>(std::lround(p.x / 2)), y = static_cast<int>(std::lround(p.z / 2));
    const auto [width, height] = kMazeSizes[level];
    EXPECT_EQ(p, Vec3(2.0f * x, p.y, 2.0f * y)) << coin->name() << " off a cell centre";
    EXPECT_TRUE(x >= 0 && y >= 0 && x <= width - 2 && y <= height - 2)
        << coin->name() << " outside the playable cells";
    EXPECT_FALSE(x == 0 && y == 0) << coin->name() << " on the start cell";
  }
  t.frames(1);

  EXPECT_TRUE(LevelFlags::l[level]);
  EXPECT_EQ(t.find("Player").tag(), "l" + std::to_string(level));
  const Maze& maze = *t.find("Maze").getComponent<MazeSpawner>()->maze;
  EXPECT_EQ(maze.Width, kMazeSizes[level].Width);
  EXPECT_EQ(maze.Height, kMazeSizes[level].Height);
  // The playable area spans [-1, 2 (n - 1) - 1]; the areas start at x 6 (or 0) and z 8.
  const float maxX = 2.0f * (maze.Width - 1) - 1, maxZ = 2.0f * (maze.Height - 1) - 1;
  auto checkArea = [&](Vec3 size, const char* what) {
    EXPECT_GE(size.x, 6) << what;
    EXPECT_LT(size.x, maxX) << what;
    EXPECT_GE(size.z, 8) << what;
    EXPECT_LT(size.z, maxZ) << what;
  };
  checkArea(t.find("Blocks").getComponent<SpownObject>()->size, "blocks");
  checkArea(t.find("Fires").getComponent<Spownfire>()->size, "fire");
  checkArea(t.find("Monsters").getComponent<Spownmonstre>()->size, "monsters");
  return content;
}

TEST(LevelScenes, EachBuildsItsMazeInsideWhichItsPopulationFalls) {
  std::array<LevelContent, 31> levels{};
  for (int level = 1; level <= LevelFlags::kLevelCount; ++level) levels[level] = checkLevel(level);

  // Playing a page in order and picking up every coin buys each next level.
  for (int first : {1, 21}) {
    SCOPED_TRACE(first);
    const int last = first == 1 ? 20 : 30;
    int wallet = 0;
    for (int level = first; level < last; ++level) {
      wallet += levels[level].coins;
      const UnlockPrice price = kUnlockPrices[level + 1];
      EXPECT_GE(wallet, price.needed + 3) << "after level " << level << ", with a continue to spare";
      wallet -= price.taken;
    }
  }
}

}  // namespace
}  // namespace mz
