// The whole game played end to end by the bot, headless, from an empty data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "support/run_game.h"

namespace mz {
namespace {

using test::runGame;

class DataFolder {
 public:
  DataFolder()
      : dir_(std::filesystem::temp_directory_path() / ("mazeroll-e2e-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
  }
  ~DataFolder() { std::filesystem::remove_all(dir_); }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

TEST(Autoplay, FinishesTheFirstThreeLevelsAndTheProgressOutlivesTheProcess) {
  DataFolder data;
  const test::GameRun played =
      runGame("--headless --autoplay --levels 3 --seed 11 --data-dir " + data.path().string());
  ASSERT_EQ(played.code, 0) << played.output;
  for (int level = 1; level <= 3; ++level)
    EXPECT_NE(played.output.find("finish: level " + std::to_string(level) + " "), std::string::npos)
        << played.output;
  EXPECT_NE(played.output.find("unlock: level 2"), std::string::npos);
  EXPECT_NE(played.output.find("unlock: level 3"), std::string::npos);
  EXPECT_NE(played.output.find("3 level(s) finished"), std::string::npos);

  // A new game on the same folder starts from what the first one saved, and keeps it.
  const test::GameRun again =
      runGame("--headless --scene glav --frames 30 --data-dir " + data.path().string());
  ASSERT_EQ(again.code, 0) << again.output;
  Log log;
  auto store = SettingsStore::open(data.path(), log);
  EXPECT_EQ(store->getInt("Score", -1), 4);
  EXPECT_EQ(store->getInt("Score2", -1), 1);
  EXPECT_EQ(store->getInt("Score3", -1), 1);
  EXPECT_EQ(store->getInt("Score4", -1), 0);
  const std::string coins = "autoplay summary: 3 level(s) finished, ";
  const size_t at = played.output.find(coins);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(store->getInt("Score1", -1), std::stoi(played.output.substr(at + coins.size())));
}

// The whole game from the main menu to the last level of the second page, buying every level
// with the coins it picks up. Minutes long: run with MAZEROLL_LONG_TESTS=1.
TEST(Autoplay, PlaysTheWholeGame) {
  if (!std::getenv("MAZEROLL_LONG_TESTS")) GTEST_SKIP() << "set MAZEROLL_LONG_TESTS=1";
  DataFolder data;
  const test::GameRun played = runGame("--headless --autoplay --seed 5 --data-dir " + data.path().string());
  ASSERT_EQ(played.code, 0) << played.output;
  EXPECT_NE(played.output.find("every level finished"), std::string::npos) << played.output;
  for (int level = 1; level <= 30; ++level)
    EXPECT_NE(played.output.find("finish: level " + std::to_string(level) + " "), std::string::npos) << level;
}

}  // namespace
}  // namespace mz
