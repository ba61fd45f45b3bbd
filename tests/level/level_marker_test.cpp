// Level markers and starting level scenes by name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "level/level_flags.h"
#include "level/level_scene.h"
#include "maze/maze_spawner.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Level numbers start at 1 and index the flag array directly, so slot 0 is not looked at.
std::set<int> setFlags() {
  std::set<int> set;
  for (int n = 1; n <= LevelFlags::kLevelCount; ++n)
    if (LevelFlags::l[n]) set.insert(n);
  return set;
}

void startMarker(test::TestEngine& t, int level) {
  // The nested braces build {"objects": [{"name": "Marker", "components": [{"type": "l7"}]}]} for
  // level 7. A pair of braces more or less changes which parts become arrays and which become
  // objects.
  t.loadJson(nlohmann::json{
      {"objects", {{{"name", "Marker"}, {"components", {{{"type", "l" + std::to_string(level)}}}}}}}});
  t.frames(1);
}

TEST(LevelMarker, EveryLevelButTheSecondHasOne) {
  test::TestEngine t;
  EXPECT_EQ(t->registry().find("l2"), nullptr);
  for (int n = 1; n <= LevelFlags::kLevelCount; ++n) {
    if (n != 2) {
      EXPECT_NE(t->registry().find("l" + std::to_string(n)), nullptr) << n;
    }
  }
}

// A marker sets its own flag and clears the rest of its page; the other page keeps its flag.
TEST(LevelMarker, SelectsItsLevelOnItsPageOnly) {
  for (int level = 1; level <= LevelFlags::kLevelCount; ++level) {
    if (level == 2) continue;
    SCOPED_TRACE(level);
    // Flags are global and the last round left some set, so the exact set expected below relies on
    // a new engine starting with none. Set flags after this line, not before.
    test::TestEngine t;
    // Picks a flag on the same page that differs from the level under test: normally 1 or 21, but
    // 3 for level 1 and 22 for level 21. Otherwise there would be nothing to clear.
    const int samePage = level <= 20 ? (level == 1 ? 3 : 1) : (level == 21 ? 22 : 21);
    const int otherPage = level <= 20 ? 25 : 8;
    LevelFlags::l[samePage] = true;
    LevelFlags::l[otherPage] = true;
    startMarker(t, level);
    EXPECT_EQ(setFlags(), (std::set<int>{level, otherPage}));
  }
}

TEST(LevelMarker, ReloadingTheSceneLeavesTheFlagsAsTheyWere) {
  test::TestEngine t;
  startMarker(t, 7);
  startMarker(t, 7);
  EXPECT_EQ(setFlags(), std::set<int>{7});
}

// The marker comes first in the scene, so the builder already sees only level 11 of page 1.
TEST(LevelScene, LevelElevenStartedWithOtherFlagsSetBuildsItsOwnMaze) {
  test::TestEngine t;
  LevelFlags::l[8] = true;
  LevelFlags::l[25] = true;
  t.load("level11");
  t.frames(1);
  EXPECT_EQ(setFlags(), (std::set<int>{11, 25}));
  // The maze size shows which level the builder took; the 25 here is a width in cells, not the
  // flag set above.
  const Maze& maze = *t.find("Maze").getComponent<MazeSpawner>()->maze;
  EXPECT_EQ(maze.Width, 25);
  EXPECT_EQ(maze.Height, 25);
}

TEST(LevelScene, LevelTwoWithoutFlagsGetsTheDefaultMazeAndNoPopulation) {
  test::TestEngine t;
  t.load("level2");
  // Level 2 has no marker, so no flag is set and the builder falls back to 20 by 20.
  t.frames(1);
  EXPECT_EQ(setFlags(), std::set<int>{});
  const Maze& maze = *t.find("Maze").getComponent<MazeSpawner>()->maze;
  EXPECT_EQ(maze.Width, 20);
  EXPECT_EQ(maze.Height, 20);
  for (const auto& root : t.scene().roots()) {
    const std::string& name = root->name();
    // rfind with position 0 tests for a prefix, so numbered names such as fire2 are caught too,
    // while kub is matched whole.
    EXPECT_TRUE(name != "kub" && name.rfind("fire", 0) != 0 && name.rfind("monster", 0) != 0) << name;
  }
}

TEST(LevelScene, SceneNamesGiveTheirLevel) {
  struct Case {
    const char* name;
    int level;
  };
  // Zero means not a level. A name counts only as lower-case "level" and a number from 1 to 30,
  // with no leading zero and nothing after it.
  const Case cases[] = {{"level1", 1},  {"level7", 7},  {"level20", 20}, {"level30", 30}, {"level0", 0},
                        {"level31", 0}, {"level07", 0}, {"level", 0},    {"level7x", 0},  {"Menu", 0},
                        {"glav", 0},    {"level-3", 0}, {"Level7", 0}};
  for (const Case& c : cases) EXPECT_EQ(levelOfScene(c.name), c.level) << c.name;
}

}  // namespace
}  // namespace mz
