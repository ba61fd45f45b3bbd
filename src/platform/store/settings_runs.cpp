#include "platform/store/settings_runs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <span>
#include <utility>

#include "platform/core/log.h"
#include "platform/store/packed_text.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_guard.h"
#include "platform/store/utc_time.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

// A column of ours: its name, its type and what a row that lacks it holds.
struct Column {
  const char* name;
  const char* type;
  const char* fallback;
};

// The runs table after its id. A later version adds its column at the end (with a fallback, so an
// older table gains it by ALTER TABLE) and raises kSchemaVersion.
constexpr Column kRunColumns[] = {
    {"level", "INTEGER", "0"},  {"code", "TEXT", "''"},  {"steps", "INTEGER", "0"},
    {"coins", "INTEGER", "0"},  {"deaths", "INTEGER", "0"}, {"date", "TEXT", "''"},
    {"replay", "TEXT", "''"},  // packed (a BLOB) since version 3, plain text before
    {"path", "TEXT", "''"},    // the same
    {"assists", "INTEGER", "0"},  // since version 4
};
constexpr Column kParColumns[] = {
    {"level", "INTEGER", "0"}, {"code", "TEXT", "''"}, {"steps", "INTEGER", "0"}};
constexpr Column kVersionColumns[] = {{"name", "TEXT", "''"}, {"version", "INTEGER", "0"}};

struct Table {
  const char* name;
  std::span<const Column> columns;
  std::vector<std::string> key;  // {"id"}: an integer row id before the columns
  bool rowId() const { return key.size() == 1 && key[0] == "id"; }
};

const Table& runsTable() {
  static const Table t{"runs", kRunColumns, {"id"}};
  return t;
}
const Table& parsTable() {
  static const Table t{"pars", kParColumns, {"level", "code"}};
  return t;
}
const Table& versionsTable() {
  static const Table t{"schema_versions", kVersionColumns, {"name"}};
  return t;
}

std::string columnList(const Table& t) {
  std::string list = t.rowId() ? "id" : "";
  for (const Column& c : t.columns) list += (list.empty() ? "" : ", ") + std::string(c.name);
  return list;
}

std::string createSql(const Table& t, const std::string& name) {
  std::string sql = "CREATE TABLE " + name + "(" + (t.rowId() ? "id INTEGER PRIMARY KEY, " : "");
  for (const Column& c : t.columns)
    sql += std::string(c.name) + " " + c.type + " NOT NULL DEFAULT " + c.fallback + ", ";
  if (t.rowId()) {
    sql.resize(sql.size() - 2);
  } else {
    sql += "PRIMARY KEY(";
    for (const std::string& k : t.key) sql += k + (&k == &t.key.back() ? ")" : ", ");
  }
  return sql + ")";
}

class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  sqlite3_stmt* get() const { return s_; }
  bool ok() const { return s_ != nullptr; }
  bool step() const { return s_ && sqlite3_step(s_) == SQLITE_ROW; }
  // Runs a statement that returns no rows; false on an error.
  bool run() const { return s_ && sqlite3_step(s_) == SQLITE_DONE; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

std::string text(sqlite3_stmt* s, int i) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// A replay or a way as stored: packed bytes, or the plain text of an older version.
std::string unpacked(sqlite3_stmt* s, int i) {
  if (sqlite3_column_type(s, i) != SQLITE_BLOB) return text(s, i);
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, i));
  return unpackText({bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, i))}).value_or("");
}

void bindPacked(sqlite3_stmt* s, int i, const std::string& value) {
  if (value.empty()) {
    sqlite3_bind_text(s, i, "", 0, SQLITE_STATIC);
    return;
  }
  const std::string packed = packText(value);
  sqlite3_bind_blob(s, i, packed.data(), static_cast<int>(packed.size()), SQLITE_TRANSIENT);
}

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileAt(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// Makes a connection's tables those of this version, reading what they really hold.
class Migration {
 public:
  explicit Migration(sqlite3* db) : db_(db) {}

  bool exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (why_.empty()) why_ = sqlite3_errmsg(db_);
    return false;
  }
  const std::string& why() const { return why_; }
  std::vector<std::string>& repairs() { return repairs_; }

  // The version the file says its runs are of; 0 when it says nothing usable.
  int storedVersion() {
    Stmt s(db_, "SELECT version FROM schema_versions WHERE name = 'runs' AND typeof(version) = 'integer'");
    return s.step() ? sqlite3_column_int(s.get(), 0) : 0;
  }

  // A missing table is made; one that lacks columns of ours gains them; one that cannot take our
  // rows (another key, a column of its own that must be given) is rebuilt in place with its rows.
  bool ensure(const Table& t) {
    std::string kind;
    {
      Stmt s(db_, "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
      sqlite3_bind_text(s.get(), 1, t.name, -1, SQLITE_STATIC);
      if (s.step()) kind = text(s.get(), 0);
    }
    if (!kind.empty() && kind != "table") {
      // A view, trigger or index holds no rows of its own: nothing is lost by dropping it.
      if (!exec("DROP " + kind + " \"" + t.name + "\"")) return false;
      repairs_.push_back(std::string("a ") + kind + " named " + t.name +
                         " stood where its table belongs; dropped it");
      kind.clear();
    }
    if (kind.empty()) return exec(createSql(t, t.name));

    struct Found {
      std::string type;
      bool required = false;
      int key = 0;
    };
    std::map<std::string, Found> found;
    {
      Stmt s(db_,
             "SELECT name, upper(type), \"notnull\" AND dflt_value IS NULL, pk FROM pragma_table_info(?1)");
      sqlite3_bind_text(s.get(), 1, t.name, -1, SQLITE_STATIC);
      while (s.step())
        found[text(s.get(), 0)] = {text(s.get(), 1), sqlite3_column_int(s.get(), 2) != 0,
                                   sqlite3_column_int(s.get(), 3)};
    }
    std::string wrong;
    std::vector<std::string> key(t.key.size());
    int keyColumns = 0;
    for (const auto& [name, f] : found) {
      if (f.key > 0) {
        ++keyColumns;
        if (f.key <= static_cast<int>(key.size())) key[f.key - 1] = name;
      }
      bool ours = t.rowId() && name == "id";
      for (const Column& c : t.columns) ours = ours || name == c.name;
      if (!ours && f.required) wrong = "its column " + name + " must be given a value";
    }
    if (keyColumns != static_cast<int>(t.key.size()) || key != t.key)
      wrong = "its primary key is not (" + [&] {
        std::string k;
        for (const std::string& part : t.key) k += (k.empty() ? "" : ", ") + part;
        return k;
      }() + ")";
    else if (t.rowId() && found["id"].type != "INTEGER")
      wrong = "its id is not an integer row id";
    if (!wrong.empty()) return rebuild(t, found.count("id") && found["id"].key == 1, wrong, found);

    for (const Column& c : t.columns)
      if (!found.count(c.name)) {
        if (!exec("ALTER TABLE " + std::string(t.name) + " ADD COLUMN " + c.name + " " + c.type +
                  " NOT NULL DEFAULT " + c.fallback))
          return false;
      }
    return true;
  }

 private:
  template <typename Found>
  bool rebuild(const Table& t, bool keepIds, const std::string& wrong,
               const std::map<std::string, Found>& found) {
    const std::string scratch = std::string(t.name) + "_rebuilt";
    std::string into, from;
    if (t.rowId() && keepIds) into = from = "id";
    for (const Column& c : t.columns) {
      if (!found.count(c.name)) continue;
      into += (into.empty() ? "" : ", ") + std::string(c.name);
      from += (from.empty() ? "" : ", ") + std::string("COALESCE(\"") + c.name + "\", " + c.fallback + ")";
    }
    if (!exec("DROP TABLE IF EXISTS " + scratch) || !exec(createSql(t, scratch)) ||
        (!into.empty() && !exec("INSERT OR IGNORE INTO " + scratch + "(" + into + ") SELECT " + from +
                                " FROM \"" + t.name + "\"")) ||
        !exec("DROP TABLE \"" + std::string(t.name) + "\"") ||
        !exec("ALTER TABLE " + scratch + " RENAME TO " + t.name))
      return false;
    repairs_.push_back(std::string("the table ") + t.name + " could not be used (" + wrong +
                       "); rebuilt it in place with its rows");
    return true;
  }

  sqlite3* db_;
  std::string why_;
  std::vector<std::string> repairs_;
};

// Every statement binds its values; no text from a run ever becomes SQL.
class SqliteRunStore : public RunStore {
 public:
  // Runs start in memory; follow() moves them into the guard's file when it can be written.
  SqliteRunStore(std::shared_ptr<StoreGuard> guard, Log* log) : guard_(std::move(guard)), log_(log) {
    sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::vector<std::string> repairs;
    prepare(db_, repairs);
    if (!guard_) return;
    if (guard_->refused()) {
      say(Log::Level::Error, "runs: " + guard_->file().string() + " is not written this session (" +
                                 guard_->problem() + "); runs are kept for this session only");
      return;
    }
    guard_->setFollow([this] { follow(); });
    follow();
  }

  ~SqliteRunStore() override {
    if (guard_) {
      guard_->setFollow({});
      follow();
      if (unsaved_ > 0)
        say(Log::Level::Error, "runs: " + std::to_string(unsaved_) + " finished runs could not be saved to " +
                                   guard_->file().string());
    }
    sqlite3_close(db_);
  }

  long long add(const RunRecord& run) override {
    follow();
    const std::string date = run.date.empty() ? utcNow("%Y-%m-%d %H:%M:%S") : run.date;
    const bool began = exec("BEGIN IMMEDIATE");
    Stmt s(db_, "INSERT INTO runs(level, code, steps, coins, deaths, date, replay, path, assists) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_bind_int(s.get(), 1, run.level);
    sqlite3_bind_text(s.get(), 2, run.code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.get(), 3, run.steps);
    sqlite3_bind_int(s.get(), 4, run.coins);
    sqlite3_bind_int(s.get(), 5, run.deaths);
    sqlite3_bind_text(s.get(), 6, date.c_str(), -1, SQLITE_TRANSIENT);
    bindPacked(s.get(), 7, run.replay);
    bindPacked(s.get(), 8, run.path);
    sqlite3_bind_int(s.get(), 9, run.assists);
    const bool added = s.run();
    const long long id = added ? sqlite3_last_insert_rowid(db_) : 0;
    if (added) prune(run.level);
    if (!added || (began && !exec("COMMIT"))) {
      failed(sqlite3_errmsg(db_));
      return 0;
    }
    movedIds_.erase(id);
    if (guard_ && !inFile_) ++unsaved_;  // a store in memory by design loses nothing
    return id;
  }

  void setReplay(long long id, const std::string& replay) override {
    follow();
    if (const auto moved = movedIds_.find(id); moved != movedIds_.end()) id = moved->second;
    const bool began = exec("BEGIN IMMEDIATE");
    Stmt s(db_, "UPDATE runs SET replay = ? WHERE id = ?");
    bindPacked(s.get(), 1, replay);
    sqlite3_bind_int64(s.get(), 2, id);
    bool ok = s.run();
    Stmt level(db_, "SELECT level FROM runs WHERE id = ?");
    sqlite3_bind_int64(level.get(), 1, id);
    if (ok && level.step()) prune(sqlite3_column_int(level.get(), 0));
    if (!ok || (began && !exec("COMMIT"))) failed(sqlite3_errmsg(db_));
  }

  std::optional<long> best(int level, const std::string& code) const override {
    Stmt s(db_, code.empty() ? "SELECT MIN(steps) FROM runs WHERE level = ?"
                             : "SELECT MIN(steps) FROM runs WHERE level = ? AND code = ?");
    sqlite3_bind_int(s.get(), 1, level);
    if (!code.empty()) sqlite3_bind_text(s.get(), 2, code.c_str(), -1, SQLITE_TRANSIENT);
    if (!s.step() || sqlite3_column_type(s.get(), 0) == SQLITE_NULL) return std::nullopt;
    return static_cast<long>(sqlite3_column_int64(s.get(), 0));
  }

  std::vector<RunRecord> fastest(int level, int limit) const override {
    Stmt s(db_, "SELECT id, code, steps, coins, deaths, date, assists FROM runs WHERE level = ? ORDER BY steps, id LIMIT ?");
    sqlite3_bind_int(s.get(), 1, level);
    sqlite3_bind_int(s.get(), 2, limit);
    std::vector<RunRecord> out;
    while (s.step())
      out.push_back({sqlite3_column_int64(s.get(), 0),
                     level,
                     text(s.get(), 1),
                     static_cast<long>(sqlite3_column_int64(s.get(), 2)),
                     sqlite3_column_int(s.get(), 3),
                     sqlite3_column_int(s.get(), 4),
                     text(s.get(), 5),
                     {},
                     {},
                     sqlite3_column_int(s.get(), 6)});
    return out;
  }

  std::string replay(long long id) const override {
    Stmt s(db_, "SELECT replay FROM runs WHERE id = ?");
    sqlite3_bind_int64(s.get(), 1, id);
    return s.step() ? unpacked(s.get(), 0) : std::string();
  }

  std::string bestPath(int level, const std::string& code) const override {
    Stmt s(db_,
           "SELECT path FROM runs WHERE level = ? AND code = ? AND path != '' ORDER BY steps, id LIMIT 1");
    sqlite3_bind_int(s.get(), 1, level);
    sqlite3_bind_text(s.get(), 2, code.c_str(), -1, SQLITE_TRANSIENT);
    return s.step() ? unpacked(s.get(), 0) : std::string();
  }

  int count() const override {
    Stmt s(db_, "SELECT COUNT(*) FROM runs");
    return s.step() ? sqlite3_column_int(s.get(), 0) : 0;
  }

  std::optional<long> par(int level, const std::string& code) const override {
    Stmt s(db_, "SELECT steps FROM pars WHERE level = ? AND code = ?");
    sqlite3_bind_int(s.get(), 1, level);
    sqlite3_bind_text(s.get(), 2, code.c_str(), -1, SQLITE_TRANSIENT);
    if (!s.step()) return std::nullopt;
    return static_cast<long>(sqlite3_column_int64(s.get(), 0));
  }

  void setPar(int level, const std::string& code, long steps) override {
    follow();
    // The first par of a maze stays: it is computed once.
    Stmt s(db_, "INSERT OR IGNORE INTO pars(level, code, steps) VALUES(?, ?, ?)");
    sqlite3_bind_int(s.get(), 1, level);
    sqlite3_bind_text(s.get(), 2, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.get(), 3, steps);
    if (!s.run()) failed(sqlite3_errmsg(db_));
  }

  bool medal(int level) const override {
    // The game's medal rule (rules/par.h): fewer steps than par, a tie is none.
    Stmt s(db_,
           "SELECT 1 FROM runs JOIN pars ON runs.level = pars.level AND runs.code = pars.code "
           "WHERE runs.level = ? AND runs.assists = 0 AND runs.steps < pars.steps LIMIT 1");
    sqlite3_bind_int(s.get(), 1, level);
    return s.step();
  }

  int unsaved() override {
    follow();
    return unsaved_;
  }

  // Where the runs live: the file at the guard's path while it is the one they were written to,
  // else (deleted, replaced, not writable yet) memory, from which they move into the file at the
  // path as soon as it can take them.
  void follow() {
    if (!guard_ || guard_->refused() || newer_) return;
    if (inFile_ && fileAt(guard_->file()) == file_) return;
    if (inFile_) {
      say(Log::Level::Info,
          "runs: " + guard_->file().string() +
              " was deleted or replaced while the game ran; writing the runs to the new file there");
      // The lost file is let go before anything opens the path anew, kept in memory meanwhile;
      // its -wal, named after the path, is never deleted by name, as it may be the new file's by then.
      sqlite3* memory = nullptr;
      sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      if (sqlite3_backup* copy = sqlite3_backup_init(memory, "main", db_, "main")) {
        sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
      }
      int persist = 1;
      sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
      sqlite3_close(db_);
      db_ = memory;
      inFile_ = false;
    }
    // The settings go first: they check the file (a damaged one, a -wal of another) and write
    // their whole record to a new one; the runs only open a file they made.
    guard_->makeFileAtPath();
    sqlite3* fresh = nullptr;
    std::string why;
    if (sqlite3_open_v2(guard_->file().c_str(), &fresh,
                        SQLITE_OPEN_READWRITE | (guard_->makesFile() ? 0 : SQLITE_OPEN_CREATE),
                        nullptr) != SQLITE_OK) {
      why = fresh ? sqlite3_errmsg(fresh) : "cannot open";
    } else {
      sqlite3_busy_timeout(fresh, 2000);
      std::vector<std::string> repairs;
      why = prepare(fresh, repairs);
      for (const std::string& repair : repairs)
        say(Log::Level::Error, "runs: " + guard_->file().string() + ": " + repair);
      if (why.empty()) why = moveInto(fresh);
    }
    const std::optional<FileId> at = fileAt(guard_->file());
    if (!why.empty() || !at) {
      sqlite3_close(fresh);
      if (why.empty()) why = "the file is gone";
      failed(why);
      return;
    }
    sqlite3_close(db_);
    db_ = fresh;
    file_ = *at;
    inFile_ = true;
    unsaved_ = 0;
    if (!problem_.empty())
      say(Log::Level::Info, "runs: saving to " + guard_->file().string() + " works again");
    problem_.clear();
    guard_->setProblem(StoreGuard::Part::Runs, {});
  }

 private:
  // Creates or migrates the tables; an error text when the file cannot hold runs.
  std::string prepare(sqlite3* db, std::vector<std::string>& repairs) {
    Migration m(db);
    if (!m.exec("BEGIN IMMEDIATE")) return m.why();
    const int stored = m.storedVersion();
    if (stored > kSchemaVersion) {
      m.exec("ROLLBACK");
      newer_ = true;
      return "the runs table is of a newer version (" + std::to_string(stored) + ") than this game knows";
    }
    const bool ok = m.ensure(versionsTable()) && m.ensure(runsTable()) && m.ensure(parsTable()) &&
                    m.exec("CREATE INDEX IF NOT EXISTS runs_by_level ON runs(level, steps)") &&
                    m.exec("CREATE INDEX IF NOT EXISTS runs_by_maze ON runs(level, code, steps)") &&
                    m.exec("INSERT OR REPLACE INTO schema_versions(name, version) VALUES('runs', " +
                           std::to_string(kSchemaVersion) + ")") &&
                    (stored >= 3 || packOlderRows(db, m)) && m.exec("COMMIT");
    if (!ok) {
      const std::string why = m.why();
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return why;
    }
    repairs = std::move(m.repairs());
    if (stored < 3) shrink(db);
    return {};
  }

  // Version 3: what the player does not use loses its replay, and the rest is packed.
  bool packOlderRows(sqlite3* db, Migration& m) {
    std::vector<int> levels;
    {
      Stmt s(db, "SELECT DISTINCT level FROM runs");
      while (s.step()) levels.push_back(sqlite3_column_int(s.get(), 0));
    }
    for (int level : levels) pruneIn(db, level);
    Stmt rows(db,
              "SELECT id, replay, path FROM runs WHERE typeof(replay) = 'text' AND replay != '' "
              "OR typeof(path) = 'text' AND path != ''");
    Stmt update(db, "UPDATE runs SET replay = ?, path = ? WHERE id = ?");
    while (rows.step()) {
      bindPacked(update.get(), 1, unpacked(rows.get(), 1));
      bindPacked(update.get(), 2, unpacked(rows.get(), 2));
      sqlite3_bind_int64(update.get(), 3, sqlite3_column_int64(rows.get(), 0));
      if (sqlite3_step(update.get()) != SQLITE_DONE) return m.exec("SELECT RAISE(ABORT, 'cannot pack')");
      sqlite3_reset(update.get());
    }
    return true;
  }

  // After the first packing most of an older file is free pages: give them back once.
  static void shrink(sqlite3* db) {
    bool mostlyFree = false;
    {
      Stmt free(db, "PRAGMA freelist_count"), all(db, "PRAGMA page_count");
      mostlyFree = free.step() && all.step() &&
                   sqlite3_column_int64(free.get(), 0) * 2 > sqlite3_column_int64(all.get(), 0);
    }
    if (mostlyFree) sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
  }

  // Keeps whole what a player uses (see the header); the other runs of the level keep their row.
  static void pruneIn(sqlite3* db, int level) {
    Stmt replays(db,
                 "UPDATE runs SET replay = '' WHERE level = ?1 AND replay != '' "
                 "AND id NOT IN (SELECT id FROM runs WHERE level = ?1 ORDER BY steps, id LIMIT ?2) "
                 "AND id NOT IN (SELECT id FROM runs WHERE level = ?1 ORDER BY id DESC LIMIT ?3)");
    sqlite3_bind_int(replays.get(), 1, level);
    sqlite3_bind_int(replays.get(), 2, kReplaysOfFastest);
    sqlite3_bind_int(replays.get(), 3, kReplaysOfLatest);
    replays.run();
    Stmt ways(db,
              "UPDATE runs SET path = '' WHERE path != '' AND id NOT IN ("
              "SELECT (SELECT r.id FROM runs r WHERE r.level = m.level AND r.code = m.code AND r.path != '' "
              "ORDER BY r.steps, r.id LIMIT 1) "
              "FROM (SELECT level, code FROM runs GROUP BY level, code ORDER BY MAX(id) DESC LIMIT ?1) m)");
    sqlite3_bind_int(ways.get(), 1, kWaysOfMazes);
    ways.run();
  }
  void prune(int level) { pruneIn(db_, level); }

  // Copies the runs and pars held now into FRESH, the file at the path. A file that already has
  // runs (one put back from a copy) gets only those it lacks.
  std::string moveInto(sqlite3* fresh) {
    Migration m(fresh);
    const std::string columns = columnList(runsTable());
    Stmt existing(fresh, "SELECT COUNT(*) FROM runs");
    const bool empty = existing.step() && sqlite3_column_int64(existing.get(), 0) == 0;
    Stmt rows(db_, "SELECT " + columns + " FROM runs ORDER BY id");
    std::string places = "?";
    for (size_t i = 0; i < std::size(kRunColumns); ++i) places += ", ?";
    Stmt insertWithId(fresh, "INSERT INTO runs(" + columns + ") VALUES(" + places + ")");
    Stmt insert(fresh, "INSERT INTO runs(" + columns.substr(4) + ") VALUES(" + places.substr(3) + ")");
    Stmt same(fresh, "SELECT id FROM runs WHERE level = ?1 AND code = ?2 AND steps = ?3 AND date = ?4");
    std::map<long long, long long> moved;
    if (!m.exec("BEGIN IMMEDIATE")) return m.why();
    bool ok = rows.ok() && insertWithId.ok() && insert.ok() && same.ok();
    while (ok && rows.step()) {
      const long long id = sqlite3_column_int64(rows.get(), 0);
      if (!empty) {
        constexpr int kSameBy[] = {1, 2, 3, 6};  // level, code, steps, date
        for (int i = 0; i < 4; ++i)
          sqlite3_bind_value(same.get(), i + 1, sqlite3_column_value(rows.get(), kSameBy[i]));
        const bool there = same.step();
        if (there) moved[id] = sqlite3_column_int64(same.get(), 0);
        sqlite3_reset(same.get());
        if (there) continue;
      }
      sqlite3_stmt* into = empty ? insertWithId.get() : insert.get();
      const int first = empty ? 0 : 1;
      for (int i = first; i <= static_cast<int>(std::size(kRunColumns)); ++i)
        sqlite3_bind_value(into, i + 1 - first, sqlite3_column_value(rows.get(), i));
      ok = sqlite3_step(into) == SQLITE_DONE;
      if (!empty) moved[id] = sqlite3_last_insert_rowid(fresh);
      sqlite3_reset(into);
    }
    Stmt pars(db_, "SELECT level, code, steps FROM pars");
    Stmt insertPar(fresh, "INSERT OR IGNORE INTO pars(level, code, steps) VALUES(?, ?, ?)");
    while (ok && pars.step()) {
      for (int i = 0; i < 3; ++i)
        sqlite3_bind_value(insertPar.get(), i + 1, sqlite3_column_value(pars.get(), i));
      ok = sqlite3_step(insertPar.get()) == SQLITE_DONE;
      sqlite3_reset(insertPar.get());
    }
    if (!ok || !m.exec("COMMIT")) {
      const std::string why = m.why().empty() ? sqlite3_errmsg(fresh) : m.why();
      sqlite3_exec(fresh, "ROLLBACK", nullptr, nullptr, nullptr);
      return why;
    }
    movedIds_ = std::move(moved);
    return {};
  }

  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // A write that failed: the runs stay where they are (a rolled-back run is lost, and said so).
  void failed(const std::string& why) {
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    if (!guard_) return;
    const std::string text = "cannot save runs to " + guard_->file().string() + " (" + why + ")";
    if (text != problem_)
      say(Log::Level::Error,
          "runs: " + text +
              (newer_ ? "; runs are kept for this session only"
                      : "; runs are kept in memory and saved once the file can take them"));
    problem_ = text;
    guard_->setProblem(StoreGuard::Part::Runs, text);
  }

  void say(Log::Level level, const std::string& line) {
    if (!log_) return;
    if (level == Log::Level::Error)
      log_->error(line);
    else
      log_->info(line);
  }

  sqlite3* db_ = nullptr;
  const std::shared_ptr<StoreGuard> guard_;  // null: in memory only
  Log* log_;
  bool inFile_ = false;
  bool newer_ = false;  // the file's runs are of a newer version: never written
  FileId file_;
  int unsaved_ = 0;  // runs finished while they could not be written to the file
  std::string problem_;
  std::map<long long, long long> movedIds_;  // ids of runs that took new ones in a replaced file
};

}  // namespace

std::unique_ptr<RunStore> RunStore::inMemory() { return std::make_unique<SqliteRunStore>(nullptr, nullptr); }

std::unique_ptr<RunStore> RunStore::open(SettingsStore& settings, Log& log) {
  return std::make_unique<SqliteRunStore>(settings.guard(), &log);
}

std::unique_ptr<RunStore> RunStore::open(const fs::path& dir, Log& log) {
  auto guard = std::make_shared<StoreGuard>(dir / "settings.db");
  struct stat st {};
  if (::lstat(guard->file().c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    guard->refuse(guard->file().string() + " is a symbolic link");
  return std::make_unique<SqliteRunStore>(std::move(guard), &log);
}

}  // namespace mz
