// The runs table beside the settings: it keeps runs across restarts, answers best times per
// level and per maze, and never touches the settings' own keys.

#include "rules/run_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

// Checks the runs table against real SQLite files in temporary folders, and against an in-memory
// store where only the rules for times and medals matter. A typical test opens the settings store
// and the run store on the same settings.db, adds runs, lets both close at the end of a scope,
// then opens them again to see what lasted. The helpers sql and sqlValue use a connection of their
// own, to prepare damaged or older files and to read what was really written. The fixture's log is
// captured, so tests can also require a message or silence.
class RunsTable : public ::testing::Test {
 protected:
  RunsTable() {
    log.setCapture(true);
    log.setQuiet(true);
  }
  test::TempDir folder{"mazeroll-runs"};
  // Refers into folder, so folder must stay declared above it: members are initialised in the
  // order of their declaration.
  const fs::path& dir = folder.path;
  Log log;

  bool logged(const std::string& part) const {
    for (const auto& line : log.lines())
      if (line.text.find(part) != std::string::npos) return true;
    return false;
  }
  std::string logText() const {
    std::string all;
    for (const auto& line : log.lines()) all += line.text + "\n";
    return all;
  }
};

// Runs SQL on the file behind the store's back.
void sql(const fs::path& file, const std::string& statements) {
  // A connection separate from any store's. sqlite3_exec runs all the statements in the string one
  // after another and stops at the first that fails.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << statements;
  // Messages from sqlite3_exec belong to the caller. Freeing null after a success does nothing.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Returns the first column of the first row as text, so a count of two comes back as "2". An SQL
// error, no row and a NULL all give an empty string, so expect a value that is not empty.
std::string sqlValue(const fs::path& file, const std::string& query) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
      sqlite3_column_text(s, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  // The text column's memory lasts only until here, which is why it was copied into out first. The
  // statement must also be finalized before sqlite3_close, which refuses to close while one is
  // open.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

// The tables as the game of schema version 2 left them, with one run, its replay as text, and
// one par.
constexpr const char* kVersion2 =
    "CREATE TABLE schema_versions(name TEXT PRIMARY KEY, version INTEGER NOT NULL);"
    "CREATE TABLE runs(id INTEGER PRIMARY KEY, level INTEGER NOT NULL, code TEXT NOT NULL, steps INTEGER NOT "
    "NULL, coins INTEGER NOT NULL, deaths INTEGER NOT NULL, date TEXT NOT NULL, replay TEXT NOT NULL DEFAULT "
    "'', path TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX runs_by_level ON runs(level, steps);"
    "CREATE TABLE pars(level INTEGER NOT NULL, code TEXT NOT NULL, steps INTEGER NOT NULL, PRIMARY "
    "KEY(level, "
    "code));"
    "INSERT INTO schema_versions VALUES('runs', 2);"
    "INSERT INTO runs VALUES(1, 3, '22222222', 900, 4, 1, '2026-12-31 10:00:00', 'mazeroll-replay 2', "
    "'1,2,3');"
    "INSERT INTO pars VALUES(3, '22222222', 950);";

// The medal needs a run of fewer steps than its maze's par: equal is not enough, and another
// maze's par does not count.
TEST_F(RunsTable, AMedalNeedsFewerStepsThanTheParOfItsMaze) {
  const struct {
    long steps;
    bool medal;
  } cases[] = {{699, true}, {700, false}, {701, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    // A new store for each case, or the run of 699 steps would still earn the medal in the cases
    // after it.
    auto runs = RunStore::inMemory();
    runs->setPar(3, "22222222", 700);
    // A decoy par on the same level: if pars were mixed up between mazes, a run of 701 would beat
    // 10000 and earn a medal.
    runs->setPar(3, "6T7S9DX2", 10000);
    runs->add({0, 3, "22222222", c.steps, 0, 0, "", "", ""});
    // The reverse decoy: this run is far below the par of its code, but that par is for level 3
    // and the run is on level 4.
    runs->add({0, 4, "6T7S9DX2", 5, 0, 0, "", "", ""});
    EXPECT_EQ(runs->medal(3), c.medal);
  }
}

TEST_F(RunsTable, KeepsRunsBesideTheSettingsAcrossRestarts) {
  {
    auto settings = SettingsStore::open(dir, log);
    settings->setInt("Score1", 42);
    settings->flush();
    auto runs = RunStore::open(dir, log);
    // The id is kept to attach a replay afterwards, as setReplay finds its run by id.
    const long long first = runs->add({0, 3, "22222222", 900, 4, 1, "", "", ""});
    runs->add({0, 3, "6T7S9DX2", 700, 2, 0, "", "mazeroll-replay 1\n", ""});
    runs->add({0, 3, "22222222", 800, 5, 0, "", "", ""});
    runs->add({0, 4, "22222222", 100, 0, 0, "", "", ""});
    runs->setReplay(first, "text of a replay");
  }
  // Both earlier stores were destroyed at the end of the block, so everything read from here on
  // comes from the file.
  auto settings = SettingsStore::open(dir, log);
  auto runs = RunStore::open(dir, log);
  EXPECT_EQ(settings->getInt("Score1", 0), 42);
  EXPECT_FALSE(settings->hasKey("runs"));
  EXPECT_EQ(runs->count(), 4);
  // The least of 900, 700 and 800. The 100 steps on level 4 must not count.
  EXPECT_EQ(runs->best(3), 700);
  EXPECT_EQ(runs->best(3, "22222222"), 800);
  EXPECT_EQ(runs->best(3, "ZZZZZZZW"), std::nullopt);
  EXPECT_EQ(runs->best(5), std::nullopt);
  const auto fastest = runs->fastest(3, 2);
  ASSERT_EQ(fastest.size(), 2u);
  EXPECT_EQ(fastest[0].code, "6T7S9DX2");
  EXPECT_EQ(fastest[1].steps, 800);
  EXPECT_EQ(fastest[1].coins, 5);
  // The run was added with an empty date, so the store filled one in. Nineteen characters is the
  // length of a form like 2026-12-31 10:00:00.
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
  // The store is closed by now, so the version can be raised behind its back.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "UPDATE schema_versions SET version = 9 WHERE name = 'runs'", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto runs = RunStore::open(dir, log);
  // The run of 500 steps is still in the file, but a store that cannot read the newer table starts
  // empty.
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
  // Takes the current table back to version 3 by dropping the assists column. The transaction
  // makes the column and the version number change together.
  ASSERT_EQ(sqlite3_exec(db,
                         "BEGIN; ALTER TABLE runs DROP COLUMN assists; "
                         "UPDATE schema_versions SET version = 3 WHERE name = 'runs'; COMMIT",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  auto runs = RunStore::open(dir, log);
  EXPECT_EQ(runs->count(), 1);
  // With a par of 450 the runs decide in turn: 500 is too slow, 400 is fast enough but assisted,
  // and 420 without an assist earns the medal although it is not the fastest.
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
  // Pasted into a statement, this text would end the string literal and drop the table. The count
  // shows the table is still there, and the lookup by the same text shows that the query treats it
  // as a plain value too.
  const std::string code = "'); DROP TABLE runs; --";
  runs->add({0, 2, code, 300, 0, 0, "", "", ""});
  EXPECT_EQ(runs->count(), 1);
  EXPECT_EQ(runs->best(2, code), 300);
}

// What an older game or a person's tinkering can leave: every one is read from the columns the
// tables really have, the run is kept, and runs are saved again, at once and after a restart.
TEST_F(RunsTable, MigratesWhatTheTablesReallyHoldAndRebuildsWhatCannotBeUsed) {
  const struct {
    const char* what;
    const char* damage;
    // False only where the damage destroys the par itself, so that no migration could bring it
    // back.
    bool parKept;
  } cases[] = {
      {"version 2 as it was", "", true},
      {"version 0", "UPDATE schema_versions SET version = 0", true},
      {"a text version", "UPDATE schema_versions SET version = 'two'", true},
      {"no schema_versions table", "DROP TABLE schema_versions", true},
      {"schema_versions without a key",
       "DROP TABLE schema_versions; CREATE TABLE schema_versions(name, version); "
       "INSERT INTO schema_versions VALUES('runs', 1)",
       true},
      {"runs without path", "ALTER TABLE runs DROP COLUMN path; UPDATE schema_versions SET version = 1",
       true},
      {"runs without its integer key",
       "CREATE TABLE r AS SELECT * FROM runs; DROP TABLE runs; ALTER TABLE r RENAME TO runs", true},
      {"runs with a column of its own that must be given",
       "ALTER TABLE runs ADD COLUMN extra TEXT; CREATE TABLE r(id INTEGER PRIMARY KEY, level, code, steps, "
       "coins, "
       "deaths, date, replay, path, mine NOT NULL); INSERT INTO r SELECT id, level, code, steps, coins, "
       "deaths, "
       "date, replay, path, 1 FROM runs; DROP TABLE runs; ALTER TABLE r RENAME TO runs",
       true},
      {"a view named runs beside the rows",
       "CREATE TABLE old_runs AS SELECT * FROM runs; DROP TABLE runs; CREATE VIEW runs AS SELECT * FROM "
       "old_runs",
       true},
      {"no pars table", "DROP TABLE pars", false},
      {"pars of another key",
       "CREATE TABLE p AS SELECT * FROM pars; DROP TABLE pars; ALTER TABLE p RENAME TO pars", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir here{"mazeroll-runs"};
    const fs::path file = here.path / "settings.db";
    // Each case starts from the same version 2 file in its own folder, and the damage is applied
    // on top of it.
    sql(file, kVersion2);
    sql(file, c.damage);
    // Behind the view the rows sit in old_runs, a table the store does not know, so this is the
    // one case that starts without the old run.
    const bool view = std::string(c.what).starts_with("a view");
    // The first start migrates and saves; the second must find a table that needs no more repair.
    // The stores close at the end of each pass, runs before the settings it was opened from.
    for (int start = 0; start < 2; ++start) {
      log.clear();
      auto settings = SettingsStore::open(here.path, log);
      auto runs = RunStore::open(*settings, log);
      // One old run, plus the one added in the first start: 1 then 2, or 0 then 1 for the view.
      EXPECT_EQ(runs->count(), (view ? 0 : 1) + start) << logText();
      if (!view) {
        EXPECT_EQ(runs->best(3, "22222222"), 900);
        EXPECT_EQ(runs->replay(1), "mazeroll-replay 2");
        EXPECT_EQ(runs->par(3, "22222222"), c.parKept ? std::optional<long>(950) : std::nullopt);
      }
      if (start == 0) {
        runs->add({0, 4, "33333333", 100, 0, 0, "", "r", "0,0,0"});
        runs->setPar(4, "33333333", 120);
      }
      // Checked in both passes: first in the store that has just saved the values, then as read
      // back from the file.
      EXPECT_EQ(runs->par(4, "33333333"), 120);
      EXPECT_EQ(runs->best(4), 100);
      // SQLite reports a duplicate column name when a column is added twice, so this word would
      // mean a migration step ignored what the table already has.
      EXPECT_FALSE(logged("duplicate")) << logText();
    }
    EXPECT_EQ(sqlValue(file, "SELECT version FROM schema_versions WHERE name = 'runs'"),
              std::to_string(RunStore::kSchemaVersion));
  }
}

TEST_F(RunsTable, RunsFinishedAfterTheFileWasDeletedAreWrittenToTheNewFile) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> lose;
    bool settingsNoticeFirst;
  } cases[] = {
      {"the file deleted, runs notice", [](const fs::path& d) { fs::remove(d / "settings.db"); }, false},
      {"the file and its -wal deleted, the settings notice",
       [](const fs::path& d) {
         // The -wal and -shm files need not exist: fs::remove returns false for a missing file and
         // does not throw.
         for (const char* f : {"settings.db", "settings.db-wal", "settings.db-shm"}) fs::remove(d / f);
       },
       true},
      {"another file put in its place",
       [](const fs::path& d) {
         // The replacement is a valid database without a runs table. The rename puts it over the
         // old file in one step.
         sql(d / "other.db", "CREATE TABLE t(x)");
         fs::rename(d / "other.db", d / "settings.db");
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir here{"mazeroll-runs"};
    {
      auto settings = SettingsStore::open(here.path, log);
      auto runs = RunStore::open(*settings, log);
      settings->setInt("Score1", 42);
      settings->flush();
      runs->add({0, 3, "22222222", 900, 0, 0, "", "", ""});
      runs->setPar(3, "22222222", 950);
      // The file goes while both stores are open. A connection that is not reopened would go on
      // writing to a file that no longer has this name.
      c.lose(here.path);
      // Here the settings meet the loss first, and the runs must move to the new file along with
      // them. In the other cases the add below is the first write after the loss.
      if (c.settingsNoticeFirst) {
        settings->setInt("Score1", 43);
        settings->flush();
        settings->endFrame();
        // Already in the new file, before the runs write anything of their own.
        EXPECT_EQ(sqlValue(here.path / "settings.db", "SELECT COUNT(*) FROM runs"), "1");
      }
      const long long later = runs->add({0, 3, "22222222", 800, 0, 0, "", "", ""});
      runs->setReplay(later, "the later run's replay");
    }
    log.clear();
    auto settings = SettingsStore::open(here.path, log);
    auto runs = RunStore::open(*settings, log);
    // Both the run from before the loss and the one after it, so the new file received the earlier
    // runs as well.
    EXPECT_EQ(runs->count(), 2) << logText();
    EXPECT_EQ(runs->best(3), 800);
    EXPECT_EQ(runs->par(3, "22222222"), 950);
    EXPECT_EQ(runs->replay(runs->fastest(3, 1)[0].id), "the later run's replay");
    // Even where the settings wrote nothing after the loss, the 42 saved in the lost file must be
    // in the new one.
    EXPECT_EQ(settings->getInt("Score1", 0), c.settingsNoticeFirst ? 43 : 42);
  }
}

TEST_F(RunsTable, NeverWriteThroughALinkTheSettingsRefuse) {
  test::TempDir elsewhere{"mazeroll-target"};
  const fs::path target = elsewhere.path / "target";
  // The target exists and is empty, so a single byte written through the link shows in its size.
  std::ofstream(target).close();
  fs::create_symlink(target, dir / "settings.db");
  {
    auto settings = SettingsStore::open(dir, log);
    auto runs = RunStore::open(*settings, log);
    runs->add({0, 1, "22222222", 500, 0, 0, "", "replay", "0,0,0"});
    runs->setPar(1, "22222222", 600);
    // The refused file does not stop the session: the run is still held in memory and answers.
    EXPECT_EQ(runs->best(1), 500) << "kept for the session";
    EXPECT_NE(settings->savingProblem().find("symbolic link"), std::string::npos)
        << settings->savingProblem();
  }
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_TRUE(logged("1 finished runs could not be saved")) << logText();
}

TEST_F(RunsTable, KeepsTheReplaysAPlayerUsesAndPacksThem) {
  auto settings = SettingsStore::open(dir, log);
  auto runs = RunStore::open(*settings, log);
  std::string replay;
  // About forty thousand characters of very similar lines, large enough to matter in the file and
  // easy to compress.
  for (int i = 0; i < 2000; ++i) replay += "f " + std::to_string(i * 3) + " ax 0.25 -1\n";
  // 30 runs of level 2 on one maze, slower and faster by turns; one of level 5.
  for (int i = 0; i < 30; ++i)
    runs->add({0, 2, "22222222", 1000 + (i % 2 ? i : -i), 0, 0, "", replay + std::to_string(i), "1,2,3"});
  // Gets id 31, as ids count up from 1 in a new table. It is the only run of its level, so the
  // trimming of level 2 must not reach it.
  runs->add({0, 5, "33333333", 700, 0, 0, "", replay, "4,5,6"});
  EXPECT_EQ(runs->count(), 31);
  int kept = 0;
  for (long long id = 1; id <= 30; ++id) {
    const std::string r = runs->replay(id);
    if (!r.empty()) {
      ++kept;
      // Each replay ends in its own run's number, and ids start at 1, so id 5 must end in 4. A
      // replay returned for the wrong run would differ here.
      EXPECT_EQ(r, replay + std::to_string(id - 1));
    }
  }
  // Fastest ten are the even ones from 28 down; the latest three 27, 28 and 29.
  EXPECT_EQ(kept, RunStore::kReplaysOfFastest + 2);
  EXPECT_FALSE(runs->replay(29).empty()) << "the latest run keeps its replay";
  EXPECT_FALSE(runs->replay(31).empty()) << "another level's runs are its own";
  EXPECT_EQ(runs->bestPath(2, "22222222"), "1,2,3");
  // One way for each of the two mazes, that of its fastest run, though all 31 runs were added with
  // one.
  EXPECT_EQ(sqlValue(dir / "settings.db", "SELECT COUNT(*) FROM runs WHERE path != ''"), "2");
  EXPECT_EQ(sqlValue(dir / "settings.db", "SELECT typeof(replay) FROM runs WHERE id = 31"), "blob");
  EXPECT_LT(std::stoul(sqlValue(dir / "settings.db", "SELECT length(replay) FROM runs WHERE id = 31")),
            replay.size() / 5);
}

TEST_F(RunsTable, AnOlderFileIsPackedAndTrimmedOnce) {
  sql(dir / "settings.db", kVersion2);
  std::string replay;
  for (int i = 0; i < 2000; ++i) replay += "f " + std::to_string(i) + " ax 0.25 -1\n";
  std::string rows;
  // Forty mazes with one run each, from 2000 steps for C0 to 2039 for C39, all slower than the 900
  // of the run already there.
  for (int i = 0; i < 40; ++i)
    rows += "INSERT INTO runs(level, code, steps, coins, deaths, date, replay, path) VALUES(3, 'C" +
            std::to_string(i) + "', " + std::to_string(2000 + i) + ", 0, 0, '2026-12-31 10:00:00', '" +
            replay + "', '1,2,3');";
  sql(dir / "settings.db", rows);
  // Measured before a store opens the file, while all the replays are still plain text.
  const auto before = fs::file_size(dir / "settings.db");
  {
    auto settings = SettingsStore::open(dir, log);
    auto runs = RunStore::open(*settings, log);
    EXPECT_EQ(runs->count(), 41);
    // With 900 steps this is the fastest run of the level, so its replay stays, now packed but
    // read back as the same text.
    EXPECT_EQ(runs->replay(1), "mazeroll-replay 2");
    // C39 is the slowest run of the level but the only one of its maze, so its way stays: ways are
    // kept by maze and not by place in the level.
    EXPECT_EQ(runs->bestPath(3, "C39"), "1,2,3");
  }
  // Emptying columns alone would not show here, as SQLite keeps freed pages inside the file until
  // it is vacuumed.
  EXPECT_LT(fs::file_size(dir / "settings.db"), before / 4);
  // Whatever replays remain must be stored packed. Trimmed ones may be left as empty text, which
  // the query leaves out.
  EXPECT_EQ(sqlValue(dir / "settings.db",
                     "SELECT COUNT(*) FROM runs WHERE typeof(replay) = 'text' AND replay != ''"),
            "0");
}

}  // namespace
}  // namespace mz
