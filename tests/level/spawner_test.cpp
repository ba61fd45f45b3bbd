// The block, fire and monster spawners over a scripted template set: how many copies of which
// template, in which order, and where.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "level/level_flags.h"
#include "level/sequence_spawner.h"
#include "level/spown_object.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// An asset folder whose templates are bare objects named "block" and "1" … "6".
struct Templates : test::TempDir {
  // Writes one JSON file per template under templates/ in the temporary folder, each holding only
  // a name, so a spawned copy can be told apart by its name alone.
  Templates() : TempDir("mazeroll-spawn") {
    for (const char* name : {"block", "1", "2", "3", "4", "5", "6"})
      write(std::filesystem::path("templates") / (std::string(name) + ".json"),
            nlohmann::json{{"name", name}}.dump());
  }
};

// x and z are the upper ends of the position draws, while y is used as it stands for the height of
// every copy.
const Vec3 kSize{20, 3, 30};

// What one run left in the scene, copied out so that it outlives the engine.
struct Spawned {
  // Stays empty for a block run, because the name "block" is not appended; block tests count
  // positions instead.
  std::string order;  // template names in creation order
  std::vector<Vec3> positions;
};

// Starts a scene holding only the spawner `type` with the given flags set.
Spawned spawn(const std::string& type, std::initializer_list<int> flags, Vec3 size = kSize) {
  // Built on the first call and kept for the later ones, so the template files are written only
  // once.
  static const Templates templates;
  // The seed 7 is what kSeven was recorded with; another seed would break the exact position
  // checks.
  test::TestEngine t(7, nullptr, templates.path);
  // Set after the engine exists and before the scene loads. Nothing here clears earlier flags, so
  // the counts rely on the flags being clear once a new engine stands.
  for (int n : flags) LevelFlags::l[n] = true;
  nlohmann::json spawner{{"type", type}, {"size", {size.x, size.y, size.z}}};
  // The block spawner takes a single template, the other two take six. Naming those "1" to "6"
  // makes the order string read as the creation sequence.
  if (type == "SpownObject") {
    spawner["kub"] = "block";
  } else {
    spawner.update({{"kub", "1"}, {"kub2", "2"}, {"kub3", "3"}, {"kub4", "4"}, {"kub5", "5"}, {"kub6", "6"}});
  }
  t.loadJson(nlohmann::json{{"objects", {{{"name", "Spawner"}, {"components", {spawner}}}}}});
  // One frame is enough for the spawner to create its copies, and the positions are read straight
  // after it.
  t.frames(1);
  Spawned out;
  // Copies are scene roots beside the spawner, so every root except the spawner counts as one, in
  // the order of the root list.
  for (const auto& root : t.scene().roots()) {
    if (root->name() == "Spawner") continue;
    if (root->name() != "block") out.order += root->name();
    out.positions.push_back(root->position());
  }
  return out;
}

// --- blocks ---

TEST(SpownObject, CopiesPerLevelAndHowManyDrawXFromSix) {
  // Each pair of rows gives two levels of equal population: flag 27 alone must give 20 blocks,
  // copies 0 to 9 with x of at least 6 and copies 10 to 19 with x of at least 0.
  struct Case {
    std::initializer_list<int> flags;
    size_t copies;
    size_t fromSix;  // the first copies draw x from 6, the rest from 0
  };
  const Case cases[] = {
      {{3}, 7, 5},    {{1}, 7, 5},    {{27}, 20, 10}, {{6}, 20, 10}, {{12}, 26, 15},
      {{29}, 26, 15}, {{17}, 36, 20}, {{30}, 36, 20}, {{}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.flags)));
    const Spawned s = spawn("SpownObject", c.flags);
    // Must stop the test on a mismatch, since the loop below indexes up to the expected count.
    ASSERT_EQ(s.positions.size(), c.copies);
    for (size_t i = 0; i < c.copies; ++i) {
      EXPECT_EQ(s.positions[i].y, 3);
      EXPECT_GE(s.positions[i].x, i < c.fromSix ? 6 : 0);
      EXPECT_LE(s.positions[i].x, 20);
      EXPECT_GE(s.positions[i].z, 8);
      EXPECT_LE(s.positions[i].z, 30);
    }
  }
}

// The first draws of the shared source seeded with 7: x from 6 (from 0 after the fifth block of
// level 3), then z from 8.
const Vec3 kSeven[] = {{15.808071f, 3, 14.132526f}, {17.754786f, 3, 29.584150f}, {19.872044f, 3, 27.201027f},
                       {6.850529f, 3, 10.297586f},  {11.651892f, 3, 11.339954f}, {10.827353f, 3, 24.100882f},
                       {18.779312f, 3, 27.378717f}};

// Compares the first `count` positions with kSeven by distance, allowing for float rounding.
// `count` may be at most 7, the length of that table.
void expectPositions(const std::vector<Vec3>& actual, size_t count) {
  // A failure here returns from this helper only; the calling test carries on.
  ASSERT_GE(actual.size(), count);
  for (size_t i = 0; i < count; ++i)
    EXPECT_NEAR(glm::length(actual[i] - kSeven[i]), 0, 1e-4f)
        << i << ": " << actual[i].x << ", " << actual[i].z;
}

TEST(SpownObject, ASeededLevelPutsItsBlocksWhereItAlwaysHas) {
  // Level 3 covers both lower bounds: five blocks draw x from 6, the last two from 0.
  const Spawned s = spawn("SpownObject", {3});
  ASSERT_EQ(s.positions.size(), 7u);
  expectPositions(s.positions, 7);
}

// Populations add up when several flags are set: levels 5 and 30 give 7 + 36 = 43 blocks.
TEST(SpownObject, FlagsOfTwoBlocksCreateBothPopulations) {
  EXPECT_EQ(spawn("SpownObject", {5, 30}).positions.size(), 7u + 36u);
  EXPECT_EQ(spawn("SpownObject", {1, 6, 9, 16}).positions.size(), 7u + 20u + 26u + 36u);
}

TEST(SpownObject, EveryLevelHasItsPopulation) {
  // Entry 0 is a filler so that the level number indexes the table directly.
  const std::array<size_t, 31> blocks{0,                                        //
                                      7,  7,  7,  7,  7,  20, 20, 20, 26, 26,   // 1–10
                                      26, 26, 26, 26, 26, 36, 36, 36, 36, 36,   // 11–20
                                      20, 20, 20, 26, 26, 26, 20, 26, 26, 36};  // 21–30
  for (int level = 1; level <= 30; ++level)
    EXPECT_EQ(spawn("SpownObject", {level}).positions.size(), blocks[level]) << level;
}

// An area corner below the lower bounds still draws between the two.
TEST(SpownObject, ACornerBelowTheLowerBoundsDrawsBetweenThem) {
  // Here x ends at 3, below the lower bound 6, and z at 5, below 8, so the bounds arrive in
  // reverse order and the draw must fall in 3 to 6 and 5 to 8.
  const Spawned s = spawn("SpownObject", {1}, Vec3{3, 1, 5});
  ASSERT_EQ(s.positions.size(), 7u);
  // Only the first five blocks draw x from 6; the last two draw between 0 and 3, so they are left
  // out of this check.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_GE(s.positions[i].x, 3);
    EXPECT_LE(s.positions[i].x, 6);
  }
  for (const Vec3& p : s.positions) {
    EXPECT_GE(p.z, 5);
    EXPECT_LE(p.z, 8);
  }
}

// --- fire and monsters ---

TEST(SequenceSpawners, CreationOrderPerLevel) {
  struct Case {
    std::initializer_list<int> flags;
    const char* fire;
    const char* monsters;
  };
  // With flags 2 and 30 the sequence of level 2 comes first and that of level 30 follows whole: 10
  // + 37 fires and 6 + 10 monsters.
  const Case cases[] = {
      {{1}, "1234564465", "123456"},
      {{23}, "123456543234565432123", "1234566543"},
      {{30},
       "123456123456123456"
       "1323456234561234556",
       "1234566543"},
      {{2, 30},
       "1234564465"
       "123456123456123456"
       "1323456234561234556",
       "123456"
       "1234566543"},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.flags)));
    EXPECT_EQ(spawn("Spownfire", c.flags).order, c.fire);
    EXPECT_EQ(spawn("Spownmonstre", c.flags).order, c.monsters);
  }
}

std::array<int, 6> templateCounts(const std::string& order) {
  std::array<int, 6> counts{};
  // Maps '1' to index 0 and '6' to index 5, so the string may hold only these digits. That holds
  // for fire and monster runs, whose templates have no other names.
  for (char digit : order) ++counts[digit - '1'];
  return counts;
}

// Copies of kub … kub6 per population block, one level of each block.
TEST(SequenceSpawners, CopiesOfEachTemplatePerBlock) {
  struct Case {
    int level;
    std::array<int, 6> fire;
    std::array<int, 6> monsters;
  };
  // Each row adds up to the total for its level in the next test: level 1 fire is 1 + 1 + 1 + 3 +
  // 2 + 2 = 10.
  const Case cases[] = {
      {1, {1, 1, 1, 3, 2, 2}, {1, 1, 1, 1, 1, 1}},  {5, {3, 3, 4, 4, 3, 2}, {1, 1, 2, 2, 2, 2}},
      {8, {2, 4, 5, 4, 4, 2}, {1, 2, 3, 3, 3, 1}},  {11, {4, 5, 5, 4, 4, 4}, {3, 3, 3, 2, 2, 2}},
      {14, {5, 5, 6, 5, 5, 5}, {4, 3, 3, 3, 3, 3}}, {19, {5, 6, 7, 6, 7, 6}, {4, 4, 5, 4, 3, 3}},
      {22, {5, 5, 6, 5, 5, 5}, {1, 1, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(templateCounts(spawn("Spownfire", {c.level}).order), c.fire);
    EXPECT_EQ(templateCounts(spawn("Spownmonstre", {c.level}).order), c.monsters);
  }
}

TEST(SequenceSpawners, EveryLevelHasItsPopulation) {
  const std::array<size_t, 31> fire{0,                                            //
                                    10, 10, 10, 19, 19, 19, 21, 21, 21, 26,       // 1–10
                                    26, 26, 31, 31, 31, 31, 37, 37, 37, 37,       // 11–20
                                    31, 31, 21, 37, 37, 37, 31, 37, 37, 37};      // 21–30
  // Monsters are grouped differently from fire: levels 21 to 30 all give 10 monsters, while their
  // fire count moves between 21, 31 and 37.
  const std::array<size_t, 31> monsters{0,                                        //
                                        6,  6,  6,  10, 10, 10, 13, 13, 13, 15,   // 1–10
                                        15, 15, 19, 19, 19, 19, 23, 23, 23, 23,   // 11–20
                                        10, 10, 10, 10, 10, 10, 10, 10, 10, 10};  // 21–30
  for (int level = 1; level <= 30; ++level) {
    EXPECT_EQ(spawn("Spownfire", {level}).order.size(), fire[level]) << level;
    EXPECT_EQ(spawn("Spownmonstre", {level}).order.size(), monsters[level]) << level;
  }
}

TEST(SequenceSpawners, EveryCopyDrawsXFromSixThenZFromEight) {
  for (const char* type : {"Spownfire", "Spownmonstre"}) {
    SCOPED_TRACE(type);
    const Spawned s = spawn(type, {2, 30});
    ASSERT_FALSE(s.positions.empty());
    // Comparable because the first five entries of kSeven also drew x from 6; from the sixth on
    // the table used 0.
    expectPositions(s.positions, 3);
    for (const Vec3& p : s.positions) {
      EXPECT_GE(p.x, 6);
      EXPECT_LE(p.x, 20);
      EXPECT_GE(p.z, 8);
      EXPECT_LE(p.z, 30);
      EXPECT_EQ(p.y, 3);
    }
  }
}

// --- collision handlers ---

// On fire, coins and walls a spawner draws a position it does not use; other bodies draw nothing.
TEST(Spawners, CollisionsWithObstaclesDrawAnUnusedPosition) {
  struct Case {
    const char* type;
    // Lower end of the unused x draw, needed to replay it: 0 for blocks, 6 for fire and monsters.
    float lowX;
    const char* templates;  // kub, or kub … kub6 numbered from 1
  };
  for (const Case& c : {Case{"SpownObject", 0.0f, ""}, Case{"Spownfire", 6.0f, "fire"},
                        Case{"Spownmonstre", 6.0f, "monster"}}) {
    SCOPED_TRACE(c.type);
    test::TestEngine t;
    nlohmann::json description{{"type", c.type}, {"size", {20, 3, 30}}};
    if (*c.templates == 0) description["kub"] = "kub";
    // An empty prefix skips the loop. Otherwise n = 1 fills "kub" and n = 2 fills "kub2", with
    // values such as "fire1" and "fire2".
    for (int n = 1; *c.templates && n <= 6; ++n)
      description[n == 1 ? "kub" : "kub" + std::to_string(n)] = c.templates + std::to_string(n);
    t.loadJson(nlohmann::json{
        {"objects", {{{"name", "Spawner"}, {"components", {description}}}, {{"name", "Other"}}}}});
    t.frames(1);
    Object& spawner = t.find("Spawner");
    Object& other = t.find("Other");
    // Counted after the first frame, so a later difference can only come from the collision calls.
    const size_t objects = t.scene().objectCount();
    for (const char* tag : {"fire", "coin", "wall", "l1", "Untagged"}) {
      SCOPED_TRACE(tag);
      other.setTag(tag);
      const bool obstacle =
          std::string(tag) == "fire" || std::string(tag) == "coin" || std::string(tag) == "wall";
      // A copy of the generator taken before the handler runs; drawing from it leaves the engine's
      // own source untouched.
      Random replay = t->random();
      if (obstacle) {  // x, then z
        replay.range(c.lowX, 20.0f);
        replay.range(8.0f, 30.0f);
      }
      // Called directly, so no physics contact has to be staged.
      spawner.components().front()->onCollisionEnter(other);
      // The next draws agree only if the handler used up as many as the replay did. This also
      // advances the engine's source, which is why each tag takes a fresh copy.
      EXPECT_EQ(t->random().range(0.0f, 1.0f), replay.range(0.0f, 1.0f));
    }
    EXPECT_EQ(t.scene().objectCount(), objects);
    EXPECT_EQ(spawner.position(), Vec3(0));
  }
}

}  // namespace
}  // namespace mz
