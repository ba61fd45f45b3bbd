// The runs table beside the settings: it keeps runs across restarts, answers best times per
// level and per maze, and never touches the settings' own keys.

#include "platform/store/settings_runs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

class RunsTable : public ::testing::Test {
 protected:
  RunsTable() {
    log.setCapture(true);
    log.setQuiet(true);
  }
  test::TempDir folder{"mazeroll-runs"};
  const fs::path& dir = folder.path;
  Log log;
};

TEST_F(RunsTable, KeepsRunsBesideTheSettingsAcrossRestarts) {
  {
    auto settings = SettingsStore::open(dir, log);
    settings->setInt("Score1", 42);
    settings->flush();
    auto runs = RunStore::open(dir, log);
    const long long first = runs->add({0, 3, "22222222", 900, 4, 1, "", "", ""});
    runs->add({0, 3, "6T7S9DX2", 700, 2, 0, "", "mazeroll-replay 1\n", ""});
    runs->add({0, 3, "22222222", 800, 5, 0, "", "", ""});
    runs->add({0, 4, "22222222", 100, 0, 0, "", "", ""});
    runs->setReplay(first, "text of a replay");
  }
  auto settings = SettingsStore::open(dir, log);
  auto runs = RunStore::open(dir, log);
  EXPECT_EQ(settings->getInt("Score1", 0), 42);
  EXPECT_FALSE(settings->hasKey("runs"));
  EXPECT_EQ(runs->count(), 4);
  EXPECT_EQ(runs->best(3), 700);
  EXPECT_EQ(runs->best(3, "22222222"), 800);
  EXPECT_EQ(runs->best(3, "ZZZZZZZW"), std::nullopt);
  EXPECT_EQ(runs->best(5), std::nullopt);
  const auto fastest = runs->fastest(3, 2);
  ASSERT_EQ(fastest.size(), 2u);
  EXPECT_EQ(fastest[0].code, "6T7S9DX2");
  EXPECT_EQ(fastest[1].steps, 800);
  EXPECT_EQ(fastest[1].coins, 5);
  EXPECT_EQ(fastest[0].date.size(), 19u) << fastest[0].date;
  EXPECT_EQ(runs->replay(1), "text of a replay");
  EXPECT_EQ(runs->replay(fastest[0].id), "mazeroll-replay 1\n");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(RunsTable, ANewerTableIsLeftAloneAndRunsStayInMemory) {
  {
    auto runs = RunStore::open(dir, log);
    runs->add({0, 1, "22222222", 500, 0, 0, "", "", ""});
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "UPDATE schema_versions SET version = 9 WHERE name = 'runs'", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto runs = RunStore::open(dir, log);
  EXPECT_EQ(runs->count(), 0);
  runs->add({0, 1, "22222222", 400, 0, 0, "", "", ""});
  EXPECT_EQ(runs->best(1), 400);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines()[0].text.find("newer version (9)"), std::string::npos) << log.lines()[0].text;
}

// A table of version 2 (before assists) gains the column with its runs kept as made without;
// a run made with an assist keeps its time but earns no medal.
TEST_F(RunsTable, AnOlderTableGainsAssistsAndAnAssistedRunEarnsNoMedal) {
  {
    auto runs = RunStore::open(dir, log);
    runs->add({0, 3, "22222222", 500, 0, 0, "", "", ""});
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(
                db,
                "BEGIN; CREATE TABLE old AS SELECT id, level, code, steps, coins, deaths, date, replay, path "
                "FROM runs; DROP TABLE runs; ALTER TABLE old RENAME TO runs; "
                "UPDATE schema_versions SET version = 2 WHERE name = 'runs'; COMMIT",
                nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  auto runs = RunStore::open(dir, log);
  EXPECT_EQ(runs->count(), 1);
  runs->setPar(3, "22222222", 450);
  EXPECT_FALSE(runs->medal(3));
  RunRecord assisted{0, 3, "22222222", 400, 0, 0, "", "", ""};
  assisted.assists = 1;
  runs->add(assisted);
  EXPECT_EQ(runs->best(3), 400) << "an assisted run keeps its time";
  EXPECT_FALSE(runs->medal(3)) << "an assisted run earned a medal";
  runs->add({0, 3, "22222222", 420, 0, 0, "", "", ""});
  EXPECT_TRUE(runs->medal(3));
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}

TEST_F(RunsTable, TextFromARunIsStoredAsIsNeverRunAsSql) {
  auto runs = RunStore::inMemory();
  const std::string code = "'); DROP TABLE runs; --";
  runs->add({0, 2, code, 300, 0, 0, "", "", ""});
  EXPECT_EQ(runs->count(), 1);
  EXPECT_EQ(runs->best(2, code), 300);
}

}  // namespace
}  // namespace mz
