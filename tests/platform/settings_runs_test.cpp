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

// Gives each test an empty folder and a log whose lines it can read back. The folder must be
// declared before dir, which refers to its path.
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

// The medal needs a run of fewer steps than its maze's par: equal is not enough, and another
// maze's par does not count.
TEST_F(RunsTable, AMedalNeedsFewerStepsThanTheParOfItsMaze) {
  // The par of the maze under test is 700, so the cases sit just below it, on it and just above
  // it.
  const struct {
    long steps;
    bool medal;
  } cases[] = {{699, true}, {700, false}, {701, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    auto runs = RunStore::inMemory();
    runs->setPar(3, "22222222", 700);
    // Two decoys follow. 701 steps would beat this other maze's par of 10000, and the five-step
    // run on level 4 would beat either par; neither may earn level 3 a medal.
    runs->setPar(3, "6T7S9DX2", 10000);
    runs->add({0, 3, "22222222", c.steps, 0, 0, "", "", ""});
    runs->add({0, 4, "6T7S9DX2", 5, 0, 0, "", "", ""});
    EXPECT_EQ(runs->medal(3), c.medal);
  }
}

TEST_F(RunsTable, KeepsRunsBesideTheSettingsAcrossRestarts) {
  {
    // Settings and runs are open on the same folder at once, as the two share one database file.
    auto settings = SettingsStore::open(dir, log);
    settings->setInt("Score1", 42);
    settings->flush();
    auto runs = RunStore::open(dir, log);
    // The id that add returns is kept so that a replay can be attached to this run later, after
    // other runs have been added.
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
  // Without a code the best is taken over all mazes of the level, 700. With one it is the lower of
  // that maze's 900 and 800.
  EXPECT_EQ(runs->best(3), 700);
  EXPECT_EQ(runs->best(3, "22222222"), 800);
  EXPECT_EQ(runs->best(3, "ZZZZZZZW"), std::nullopt);
  EXPECT_EQ(runs->best(5), std::nullopt);
  // Level 3 holds 900, 700 and 800 steps; the fastest two are 700 and then 800.
  const auto fastest = runs->fastest(3, 2);
  ASSERT_EQ(fastest.size(), 2u);
  EXPECT_EQ(fastest[0].code, "6T7S9DX2");
  EXPECT_EQ(fastest[1].steps, 800);
  EXPECT_EQ(fastest[1].coins, 5);
  // No date was given when the run was added, so the store filled it in. Nineteen characters fit a
  // date with its time to the second.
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
  // Raises the stored version of the runs table through SQLite itself, as a later game would have
  // left it.
  sqlite3_exec(db, "UPDATE schema_versions SET version = 9 WHERE name = 'runs'", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto runs = RunStore::open(dir, log);
  // The old run is still in the file but is not shown: the store works from an empty table in
  // memory, where the next run is added.
  EXPECT_EQ(runs->count(), 0);
  runs->add({0, 1, "22222222", 400, 0, 0, "", "", ""});
  EXPECT_EQ(runs->best(1), 400);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines()[0].text.find("newer version (9)"), std::string::npos) << log.lines()[0].text;
}

TEST_F(RunsTable, TextFromARunIsStoredAsIsNeverRunAsSql) {
  auto runs = RunStore::inMemory();
  // Pasted into a statement, the quote would end the string and the rest would run. The count and
  // the lookup by the same text show it went in as a plain value.
  const std::string code = "'); DROP TABLE runs; --";
  runs->add({0, 2, code, 300, 0, 0, "", "", ""});
  EXPECT_EQ(runs->count(), 1);
  EXPECT_EQ(runs->best(2, code), 300);
}

}  // namespace
}  // namespace mz
