// A game area's own tables in the store's file, as the store offers them to any area: a schema
// of another name keeps its rows and its version beside the others, an older file of it gains
// its new column and is upgraded once, and a newer one is left alone.

#include "platform/store/store_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "support/temp_dir.h"

namespace mz {
namespace {

constexpr TableColumn kQueueV1[] = {{"what", "TEXT", "''"}};
constexpr TableColumn kQueueV2[] = {{"what", "TEXT", "''"}, {"tries", "INTEGER", "0"}};

// A queue of texts: version 1 had only the text; version 2 counts tries, an older row starting at 1.
// UPGRADED gets the stored version of every upgrade (0: a new file or the tables' memory).
TableSchema queue(int version, std::vector<int>* upgraded = nullptr) {
  TableSchema s;
  s.name = "queue";
  s.version = version;
  // The span conversion is spelled out because the two arrays differ in length (one column and
  // two), so the conditional has no common type without it.
  s.tables = {{"queue", version == 1 ? std::span<const TableColumn>(kQueueV1) : kQueueV2, {"id"}, {"what"}}};
  // Both captures are copies, since the function outlives this call; the vector behind the pointer
  // must outlive every open that uses the schema.
  s.upgrade = [upgraded, version](TableWriter& w, int stored) {
    if (upgraded) upgraded->push_back(stored);
    // A true result without running any SQL means there was nothing to upgrade: version 1, or a
    // stored version of 2 or more. Version 2 over stored 1 runs the UPDATE. It has no WHERE, so a
    // second run would reset the tries of every row.
    return version < 2 || stored >= 2 || w.run("UPDATE queue SET tries = 1");
  };
  return s;
}

long long count(const StoreTables& t) { return t.select("SELECT COUNT(*) FROM queue")[0].integer(0); }

// Names only the column both versions have, so it works for either schema; under version 2 the new
// row's tries takes its default, 0.
bool add(StoreTables& t, const std::string& what) {
  return t.write([&](TableWriter& w) { return w.run("INSERT INTO queue(what) VALUES(?)", {what}); }, true);
}

class StoreTablesTest : public ::testing::Test {
 protected:
  // Capture is on before any store opens, so a test can check the messages of opening as well.
  StoreTablesTest() {
    log.setCapture(true);
    log.setQuiet(true);
  }
  test::TempDir folder{"mazeroll-tables"};
  Log log;
};

// The first block writes with version 1 and closes on leaving scope, tables before settings, so
// what the loop reads has come back from the file.
TEST_F(StoreTablesTest, AnOlderSchemaGainsItsColumnIsUpgradedOnceAndKeepsItsRows) {
  {
    auto settings = SettingsStore::open(folder.path, log);
    auto tables = StoreTables::open(*settings, queue(1), log);
    ASSERT_TRUE(add(*tables, "first"));
    settings->setInt("settings.kept", 7);
  }
  std::vector<int> upgraded;
  // The first start finds version 1 and upgrades; the second finds version 2. The vector lives
  // outside the loop to collect the calls of both.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    auto settings = SettingsStore::open(folder.path, log);
    auto tables = StoreTables::open(*settings, queue(2, &upgraded), log);
    const auto rows = tables->select("SELECT what, tries FROM queue");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(0), "first");
    // The column's default is 0, so a 1 shows that the upgrade ran and not merely that the column
    // was added.
    EXPECT_EQ(rows[0].integer(1), 1);
    EXPECT_EQ(settings->getInt("settings.kept", 0), 7) << "the settings are not the tables'";
    EXPECT_EQ(tables->unsaved(), 0);
  }
  // Only 1 and 2 are counted, because calls with 0 may also be in the list.
  EXPECT_EQ(std::count(upgraded.begin(), upgraded.end(), 1), 1) << "the rows of version 1 are upgraded once";
  EXPECT_EQ(std::count(upgraded.begin(), upgraded.end(), 2), 0) << "rows of this version are not upgraded";
}

TEST_F(StoreTablesTest, TwoSchemasShareTheFileAndEachKeepsItsOwnVersion) {
  constexpr TableColumn kOther[] = {{"name", "TEXT", "''"}, {"value", "INTEGER", "0"}};
  TableSchema other;
  other.name = "other";
  other.version = 5;
  other.tables = {{"other", kOther, {"name"}, {}}};
  {
    auto settings = SettingsStore::open(folder.path, log);
    auto q = StoreTables::open(*settings, queue(2), log);
    auto o = StoreTables::open(*settings, other, log);
    ASSERT_TRUE(add(*q, "a"));
    ASSERT_TRUE(o->write([](TableWriter& w) {
      // The values go in by position, so they follow the column order of kOther: name, then value.
      return w.run("INSERT INTO other VALUES(?, ?)", {std::string("x"), 3LL});
    }));
  }
  auto settings = SettingsStore::open(folder.path, log);
  auto q = StoreTables::open(*settings, queue(2), log);
  auto o = StoreTables::open(*settings, other, log);
  EXPECT_EQ(count(*q), 1);
  EXPECT_EQ(o->select("SELECT value FROM other WHERE name = ?", {std::string("x")})[0].integer(0), 3);
  const auto versions = q->select("SELECT name, version FROM schema_versions ORDER BY name");
  // Exactly two rows: one for each schema, and none for the settings in the same file.
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].text(0) + " " + versions[0].text(1), "other 5");
  EXPECT_EQ(versions[1].text(0) + " " + versions[1].text(1), "queue 2");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTablesTest, ANewerSchemaIsLeftAloneAndItsWritesStayInMemory) {
  {
    auto settings = SettingsStore::open(folder.path, log);
    // The tables are a temporary that closes at the end of this statement, before the settings
    // they were opened on.
    ASSERT_TRUE(add(*StoreTables::open(*settings, queue(2), log), "from a newer game"));
  }
  auto settings = SettingsStore::open(folder.path, log);
  auto older = StoreTables::open(*settings, queue(1), log);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_NE(log.lines()[0].text.find("queue: cannot save queue to"), std::string::npos)
      << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("newer version (2)"), std::string::npos) << log.lines()[0].text;
  // The write still reports success although nothing reaches the file; unsaved() is what tells the
  // difference.
  EXPECT_TRUE(add(*older, "kept in memory"));
  EXPECT_EQ(older->unsaved(), 1);
  older.reset();
  auto newer = StoreTables::open(*settings, queue(2), log);
  const auto rows = newer->select("SELECT what FROM queue");
  // One row, not two: the older schema's insert went away with its memory, and the file's own row
  // was left as it was.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text(0), "from a newer game");
}

TEST_F(StoreTablesTest, PackedTextReadsBackAndValuesAreBoundNeverRunAsSql) {
  auto tables = StoreTables::inMemory(queue(2));
  const std::string sly = "x'); DROP TABLE queue; --";
  std::string big(5000, 'a');
  ASSERT_TRUE(tables->write([&](TableWriter& w) {
    // The second insert runs only if the first succeeded, and the callback reports failure if
    // either fails.
    return w.run("INSERT INTO queue(what) VALUES(?)", {sly}) &&
           w.run("INSERT INTO queue(what) VALUES(?)", {PackedText{big}});
  }));
  // SQLite computes typeof and length on the value as stored, while text(0) gives it unpacked: the
  // same 5000 characters read back from a blob of under 200 bytes.
  const auto rows = tables->select("SELECT what, typeof(what), length(what) FROM queue ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].text(0), sly);
  EXPECT_EQ(rows[1].text(0), big);
  EXPECT_EQ(rows[1].text(1), "blob");
  EXPECT_LT(rows[1].integer(2), 200) << "stored packed";
  // The table does not exist, so the statement fails, write returns false and the two earlier rows
  // stay.
  EXPECT_FALSE(tables->write([](TableWriter& w) { return w.run("INSERT INTO nowhere VALUES(1)"); }));
  EXPECT_EQ(count(*tables), 2);
}

}  // namespace
}  // namespace mz
