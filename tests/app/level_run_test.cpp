// End to end: level 1 played through injected input from a saved record, back to the page,
// and the record read again by a new engine on the same data folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/autoplay.h"
#include "game/game_setup.h"
#include "rules/hp.h"
#include "rules/score.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace mz {
namespace {

class DataFolder {
 public:
  std::unique_ptr<SettingsStore> open() { return SettingsStore::open(folder_.path, log_); }

 private:
  test::TempDir folder_{"mazeroll-run"};
  Log log_;
};

TEST(LevelRun, CoinsAndProgressOfAFinishedLevelAreKept) {
  DataFolder data;
  {
    auto store = data.open();
    store->setInt("Score", 1);
    store->setInt("Score1", 7);
    store->setInt("Score3", 1);
    store->flush();
  }

  int picked = 0, deaths = 0;
  {
    test::TestEngine game(3, data.open());
    game.load("level1");
    Autoplay::Settings settings;
    settings.levels = 1;
    settings.maxSeconds = 240;
    Autoplay bot(settings);
    while (bot(*game) && game->sceneName() == "level1") game.frames(1);
    ASSERT_EQ(game->sceneName(), "Menu") << bot.summary();
    ASSERT_EQ(bot.runs().size(), 1u);
    picked = bot.runs()[0].coins;
    deaths = bot.runs()[0].deaths;
    ASSERT_GE(picked, 1) << bot.summary();
    // The bot always has 3 coins for a continue here, and pays them.
    EXPECT_EQ(Score::coin, 7 + picked - 3 * deaths) << bot.summary();
    EXPECT_EQ(Score::Score_Level, 2);
    EXPECT_EQ(Score::b[3], 1);
    game.frames(2);
  }

  // A new engine reads the folder as a new process would, before any scene runs.
  Score::resetRecord();
  EngineConfig config;
  config.store = data.open();
  auto engine = makeGameEngine(std::move(config));
  EXPECT_EQ(Score::coin, 7 + picked - 3 * deaths);
  EXPECT_EQ(Score::Score_Level, 2);
  EXPECT_EQ(Score::b[3], 1);
  EXPECT_EQ(engine->store().getInt("Score1", 0), 7 + picked - 3 * deaths);
  engine.reset();
  Score::resetRecord();
}

}  // namespace
}  // namespace mz
