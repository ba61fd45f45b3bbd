// The progress record: its key table, loading, the per-frame save and show, and the start-up
// load that keeps single-key writers from storing zeros over saved progress.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/ui/ui.h"
#include "rules/score.h"
#include "support/area_test_engine.h"
#include "support/test_engine.h"

namespace mz {
namespace {

const nlohmann::json kScoreScene = nlohmann::json::parse(R"({ "objects": [
  { "name": "Score", "components": [{ "type": "Score", "txt": "Txt", "txt2": "Txt2" }] },
  { "name": "Txt", "components": [{ "type": "Text" }] },
  { "name": "Txt2", "components": [{ "type": "Text" }] }
]})");

std::string text(test::TestEngine& game, const std::string& name) {
  return game.find(name).getComponent<Text>()->text;
}

TEST(RecordKeys, NamesDoNotFollowTheFields) {
  std::map<std::string, int*> table;
  for (const RecordKey& k : kRecordKeys) table[k.key] = k.field;
  ASSERT_EQ(table.size(), 31u);
  EXPECT_EQ(table.at("Score"), &Score::Score_Level);
  EXPECT_EQ(table.at("Score01"), &Score::Score_Level1);
  EXPECT_EQ(table.at("Score1"), &Score::coin);
  for (int n = 2; n <= 30; ++n) {
    const std::string key = "Score" + std::to_string(n);
    if (n == 21) {
      EXPECT_FALSE(table.contains(key)) << "level 21 cannot be bought";
    } else {
      ASSERT_TRUE(table.contains(key)) << key;
      EXPECT_EQ(table.at(key), &Score::b[n]) << key;
    }
  }
}

TEST(ScoreComponent, FirstFrameOnAnEmptyStoreWritesEveryKeyAsZero) {
  test::TestEngine game;
  game.loadJson(kScoreScene);
  game.frames(1);
  for (const RecordKey& k : kRecordKeys) {
    EXPECT_TRUE(game->store().hasKey(k.key)) << k.key;
    EXPECT_EQ(game->store().getInt(k.key, -1), 0) << k.key;
  }
  EXPECT_FALSE(game->store().hasKey("Score21"));
  EXPECT_EQ(text(game, "Txt"), "Score: 0");
  EXPECT_EQ(text(game, "Txt2"), "0");
}

TEST(ScoreComponent, LoadsStoredKeysAndKeepsTheFieldOfAMissingOne) {
  auto store = SettingsStore::inMemory();
  store->setInt("Score", 21);
  store->setInt("Score01", 4);
  store->setInt("Score1", -3);
  store->setInt("Score2", 1);
  store->setInt("Score21", 1);  // no such record field: ignored
  store->setInt("Score30", 1);
  test::TestEngine game(1, std::move(store));
  Score::b[5] = 1;  // "Score5" is absent: the in-memory value stays
  game.loadJson(kScoreScene);
  game.frames(1);

  EXPECT_EQ(Score::Score_Level, 21);
  EXPECT_EQ(Score::Score_Level1, 4);
  EXPECT_EQ(Score::coin, -3);
  EXPECT_EQ(Score::b[2], 1);
  EXPECT_EQ(Score::b[5], 1);
  EXPECT_EQ(Score::b[30], 1);
  EXPECT_EQ(Score::b[3], 0);
  EXPECT_EQ(Score::b[21], 0);
  EXPECT_EQ(game->store().getInt("Score5", 0), 1);
  EXPECT_EQ(text(game, "Txt"), "Score: 21");
  EXPECT_EQ(text(game, "Txt2"), "-3");

  // A second scene with a Score reads back what the first stored.
  game.loadJson(kScoreScene, "again");
  game.frames(1);
  EXPECT_EQ(Score::coin, -3);
  EXPECT_EQ(Score::b[5], 1);
}

// Later frames skip what already holds: each kind of change still shows on the next frame.
TEST(ScoreComponent, LaterFramesFollowEveryChange) {
  struct Case {
    const char* what;
    std::function<void(test::TestEngine&)> change;
  };
  const Case cases[] = {
      {"a field", [](test::TestEngine&) { Score::coin = 5; }},
      {"a key written by someone else", [](test::TestEngine& g) { g->store().setInt("Score1", 99); }},
      {"an unrelated key", [](test::TestEngine& g) { g->store().setInt("Volume", 3); }},
      {"the shown texts",
       [](test::TestEngine& g) {
         g.find("Txt").getComponent<Text>()->text = "x";
         g.find("Txt2").getComponent<Text>()->text = "y";
       }},
  };
  for (const Case& c : cases) {
    Score::resetRecord();
    test::TestEngine game;
    game.loadJson(kScoreScene);
    game.frames(2);
    Score::Score_Level = 4;
    Score::b[30] = 1;
    game.frames(1);
    EXPECT_EQ(game->store().getInt("Score", -1), 4) << c.what;
    EXPECT_EQ(game->store().getInt("Score30", -1), 1) << c.what;
    EXPECT_EQ(text(game, "Txt"), "Score: 4") << c.what;
    c.change(game);
    game.frames(1);
    EXPECT_EQ(game->store().getInt("Score1", -1), Score::coin) << c.what;
    EXPECT_EQ(text(game, "Txt"), "Score: 4") << c.what;
    EXPECT_EQ(text(game, "Txt2"), std::to_string(Score::coin)) << c.what;
  }
  Score::resetRecord();
}

// A level started directly has no Score component, yet its coins and finish write their keys
// from memory every frame: the saved record must already be in memory.
TEST(ScoreStartUp, ALevelStartedDirectlyKeepsTheSavedRecord) {
  Score::resetRecord();
  auto store = SettingsStore::inMemory();
  store->setInt("Score", 7);
  store->setInt("Score01", 3);
  store->setInt("Score1", 12);
  store->setInt("Score9", 1);
  auto engine = test::areaEngine(1, std::move(store), MAZEROLL_ASSET_DIR, test::installTestedAreas);
  EXPECT_EQ(Score::Score_Level, 7);
  EXPECT_EQ(Score::coin, 12);
  EXPECT_EQ(Score::b[9], 1);

  engine->loadSceneNow("level", nlohmann::json::parse(R"({ "objects": [
    { "name": "Coin", "components": [{ "type": "coin" }] },
    { "name": "Finish", "components": [{ "type": "finish" }] }
  ]})"));
  engine->runFrame(1.0f / 60);
  EXPECT_EQ(engine->store().getInt("Score1", 0), 12);
  EXPECT_EQ(engine->store().getInt("Score", 0), 7);
  EXPECT_EQ(engine->store().getInt("Score01", 0), 3);
  engine.reset();
  Score::resetRecord();
}

}  // namespace
}  // namespace mz
