/*
 * Turns finished runs and maze pars into SQL on the store's tables. runsSchema() describes the
 * tables, indexes and upgrade in one place, and the factories at the end pass it to StoreTables
 * with a different home each, so the same queries serve memory and file. Changes go through a
 * callback that gets a TableWriter and returns false when a statement fails. Adding a run or
 * giving it a replay prunes in the same callback, so a row and the trimming it causes belong to
 * one write.
 */
#include "rules/run_store.h"

#include <utility>

#include "platform/core/engine.h"
#include "platform/store/store_tables.h"
#include "platform/store/utc_time.h"

namespace mz {
namespace {

// The runs table after its id. A later version adds its column at the end (with a fallback, so an
// older table gains it) and raises kSchemaVersion.
constexpr TableColumn kRunColumns[] =
    {
        {"level", "INTEGER", "0"},   {"code", "TEXT", "''"},     {"steps", "INTEGER", "0"},
        {"coins", "INTEGER", "0"},   {"deaths", "INTEGER", "0"}, {"date", "TEXT", "''"},
        {"replay", "TEXT", "''"},     // packed (a BLOB) since version 3, plain text before
        {"path", "TEXT", "''"},       // the same
        {"assists", "INTEGER", "0"},  // since version 4
};
constexpr TableColumn kParColumns[] = {
    {"level", "INTEGER", "0"}, {"code", "TEXT", "''"}, {"steps", "INTEGER", "0"}};

// Empty stays plain text; anything else is stored packed.
StoreValue packed(const std::string& text) {
  // The queries tell a kept replay or way by comparing with ''. In SQLite a BLOB never equals a
  // text, so a packed empty string would count as kept.
  if (text.empty()) return std::string();
  return PackedText{text};
}

// long is 32 bits on some platforms and 64 on others; widening gives the bound integers one type.
long long number(long value) { return static_cast<long long>(value); }

// Keeps whole what a player uses (see the header); the other runs of the level keep their row.
void prune(TableWriter& w, int level) {
  // A replay stays if its run is in either list, so a level keeps at most 8 + 3 = 11. With 20
  // runs, each slower than the one before, ids 1–8 and 18–20 keep theirs and 9–17 lose them. Equal
  // times favour the lower id. Both lists count runs without a replay too, so such a run uses up a
  // place.
  w.run(
      "UPDATE runs SET replay = '' WHERE level = ?1 AND replay != '' "
      "AND id NOT IN (SELECT id FROM runs WHERE level = ?1 ORDER BY steps, id LIMIT ?2) "
      "AND id NOT IN (SELECT id FROM runs WHERE level = ?1 ORDER BY id DESC LIMIT ?3)",
      {static_cast<long long>(level), static_cast<long long>(RunStore::kReplaysOfFastest),
       static_cast<long long>(RunStore::kReplaysOfLatest)});
  // This statement looks across all levels, so ?1 is a number of mazes here and not the level.
  // Mazes are ranked by the id of their newest run; within a maze the fewest steps win, then the
  // lower id.
  w.run(
      "UPDATE runs SET path = '' WHERE path != '' AND id NOT IN ("
      "SELECT (SELECT r.id FROM runs r WHERE r.level = m.level AND r.code = m.code AND r.path != '' "
      "ORDER BY r.steps, r.id LIMIT 1) "
      "FROM (SELECT level, code FROM runs GROUP BY level, code ORDER BY MAX(id) DESC LIMIT ?1) m)",
      {static_cast<long long>(RunStore::kWaysOfMazes)});
}

// Version 3: what the player does not use loses its replay, and the rest is packed.
bool packOlderRows(TableWriter& w, int stored) {
  // `stored` is the version the rows were written by. From 3 on they are packed already, and the
  // column added by version 4 needs no work on the rows.
  if (stored >= 3) return true;
  // Pruning comes first, so that no time goes into packing texts that are about to be dropped.
  for (const StoreRow& level : w.select("SELECT DISTINCT level FROM runs"))
    prune(w, static_cast<int>(level.integer(0)));
  // AND binds tighter than OR, so a row is picked when at least one of the two columns holds
  // plain, non-empty text.
  for (const StoreRow& row : w.select("SELECT id, replay, path FROM runs WHERE typeof(replay) = 'text' AND "
                                      "replay != '' OR typeof(path) = 'text' AND path != ''")) {
    // Both columns are written back even if only one needed it; packed() leaves an empty one as
    // ''. The first failure ends the upgrade with false.
    if (!w.run("UPDATE runs SET replay = ?, path = ? WHERE id = ?",
               {packed(row.text(1)), packed(row.text(2)), row.integer(0)}))
      return false;
  }
  return true;
}

TableSchema runsSchema() {
  TableSchema s;
  s.name = "runs";
  s.version = RunStore::kSchemaVersion;
  // The runs' id is named apart from kRunColumns. Pars are identified by level and code together,
  // which setPar() relies on to ignore a second par.
  s.tables = {{"runs", kRunColumns, {"id"}, {"level", "code", "steps", "date"}},
              {"pars", kParColumns, {"level", "code"}, {}}};
  // The first index fits the queries that filter by level and order by steps, the second those
  // that also name the maze.
  s.indexes = {"CREATE INDEX IF NOT EXISTS runs_by_level ON runs(level, steps)",
               "CREATE INDEX IF NOT EXISTS runs_by_maze ON runs(level, code, steps)"};
  s.upgrade = packOlderRows;
  s.compactBelow = 3;  // the first packing leaves most of an older file free
  s.unsavedRows = "finished runs";
  return s;
}

// Keeps no runs of its own: each call becomes a statement on the tables it owns.
class TableRunStore : public RunStore {
 public:
  explicit TableRunStore(std::unique_ptr<StoreTables> tables) : t_(std::move(tables)) {}

  // The id leaves the callback by reference, and 0 tells the caller that the write failed. The
  // `id` inside the given record is ignored.
  long long add(const RunRecord& run) override {
    const std::string date = run.date.empty() ? utcNow("%Y-%m-%d %H:%M:%S") : run.date;
    long long id = 0;
    const bool added = t_->write(
        [&](TableWriter& w) {
          if (!w.run("INSERT INTO runs(level, code, steps, coins, deaths, date, replay, path, assists) "
                     "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {number(run.level), run.code, number(run.steps), number(run.coins), number(run.deaths),
                      date, packed(run.replay), packed(run.path), number(run.assists)}))
            return false;
          id = w.lastId();
          // Runs after the insert, so the new run takes its place among the latest ones and an
          // older replay can give way to it.
          prune(w, run.level);
          return true;
        },
        true);
    if (!added) return 0;
    t_->rowAdded(id);
    return id;
  }

  void setReplay(long long id, const std::string& replay) override {
    t_->write([&](TableWriter& w) {
      // The caller holds the number add() returned; idNow() turns it into the row's present one
      // before the row is touched.
      const long long now = t_->idNow(id);
      if (!w.run("UPDATE runs SET replay = ? WHERE id = ?", {packed(replay), now})) return false;
      // The level is read back from the row, as the caller gives only the id. An unknown id
      // updates nothing, prunes nothing and still counts as a successful write.
      for (const StoreRow& row : w.select("SELECT level FROM runs WHERE id = ?", {now}))
        prune(w, static_cast<int>(row.integer(0)));
      return true;
    });
  }

  std::optional<long> best(int level, const std::string& code) const override {
    const auto rows =
        code.empty()
            ? t_->select("SELECT MIN(steps) FROM runs WHERE level = ?", {number(level)})
            : t_->select("SELECT MIN(steps) FROM runs WHERE level = ? AND code = ?", {number(level), code});
    // MIN without GROUP BY yields one row even when no run matches, with NULL in it. Without the
    // isNull test such a level would report a best of 0 steps.
    if (rows.empty() || rows[0].isNull(0)) return std::nullopt;
    return static_cast<long>(rows[0].integer(0));
  }

  std::vector<RunRecord> fastest(int level, int limit) const override {
    std::vector<RunRecord> out;
    // Replay and path are not selected, so a listing unpacks nothing. The record is filled by
    // position: the order below has to follow the fields of RunRecord, with {} for the two left
    // out.
    for (const StoreRow& r : t_->select("SELECT id, code, steps, coins, deaths, date, assists FROM runs "
                                        "WHERE level = ? ORDER BY steps, id LIMIT ?",
                                        {number(level), number(limit)}))
      out.push_back({r.integer(0),
                     level,
                     r.text(1),
                     static_cast<long>(r.integer(2)),
                     static_cast<int>(r.integer(3)),
                     static_cast<int>(r.integer(4)),
                     r.text(5),
                     {},
                     {},
                     static_cast<int>(r.integer(6))});
    return out;
  }

  // Empty both for an unknown id and for a run whose replay was pruned.
  std::string replay(long long id) const override {
    const auto rows = t_->select("SELECT replay FROM runs WHERE id = ?", {id});
    return rows.empty() ? std::string() : rows[0].text(0);
  }

  std::string bestPath(int level, const std::string& code) const override {
    const auto rows = t_->select(
        "SELECT path FROM runs WHERE level = ? AND code = ? AND path != '' ORDER BY steps, id LIMIT 1",
        {number(level), code});
    return rows.empty() ? std::string() : rows[0].text(0);
  }

  int count() const override {
    const auto rows = t_->select("SELECT COUNT(*) FROM runs");
    return rows.empty() ? 0 : static_cast<int>(rows[0].integer(0));
  }

  std::optional<long> par(int level, const std::string& code) const override {
    const auto rows =
        t_->select("SELECT steps FROM pars WHERE level = ? AND code = ?", {number(level), code});
    if (rows.empty()) return std::nullopt;
    return static_cast<long>(rows[0].integer(0));
  }

  void setPar(int level, const std::string& code, long steps) override {
    // The first par of a maze stays: it is computed once.
    t_->write([&](TableWriter& w) {
      return w.run("INSERT OR IGNORE INTO pars(level, code, steps) VALUES(?, ?, ?)",
                   {number(level), code, number(steps)});
    });
  }

  // The join sets each run against the par of its own maze, so a maze without a par gives no
  // medal. With a par of 500, a run of 499 steps without assists earns it.
  bool medal(int level) const override {
    // The game's medal rule (rules/par.h): fewer steps than par, a tie is none.
    return !t_->select(
                  "SELECT 1 FROM runs JOIN pars ON runs.level = pars.level AND runs.code = pars.code "
                  "WHERE runs.level = ? AND runs.assists = 0 AND runs.steps < pars.steps LIMIT 1",
                  {number(level)})
                .empty();
  }

  int unsaved() override { return t_->unsaved(); }

 private:
  std::unique_ptr<StoreTables> t_;
};

}  // namespace

std::unique_ptr<RunStore> RunStore::inMemory() {
  return std::make_unique<TableRunStore>(StoreTables::inMemory(runsSchema()));
}

std::unique_ptr<RunStore> RunStore::open(SettingsStore& settings, Log& log) {
  return std::make_unique<TableRunStore>(StoreTables::open(settings, runsSchema(), log));
}

std::unique_ptr<RunStore> RunStore::open(const std::filesystem::path& dir, Log& log) {
  return std::make_unique<TableRunStore>(StoreTables::open(dir, runsSchema(), log));
}

RunStore& runStore(const Engine& engine) { return engine.get<RunStore>(); }

}  // namespace mz
