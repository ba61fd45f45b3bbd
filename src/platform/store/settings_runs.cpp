#include "platform/store/settings_runs.h"

#include <sqlite3.h>

#include <ctime>

#include "platform/core/log.h"

namespace mz {
namespace {

class Db {
 public:
  explicit Db(sqlite3* db) : db_(db) {}
  ~Db() { sqlite3_close(db_); }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_;
};

class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Stmt() { sqlite3_finalize(s_); }
  sqlite3_stmt* get() const { return s_; }
  bool ok() const { return s_ != nullptr; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

std::string nowUtc() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

std::string column(sqlite3_stmt* s, int i) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// Every statement binds its values; no text from a run ever becomes SQL.
class SqliteRunStore : public RunStore {
 public:
  explicit SqliteRunStore(sqlite3* db) : db_(db) {}

  // Creates or migrates the table; an error text when the file cannot hold runs.
  std::string prepare() {
    sqlite3_busy_timeout(db_.get(), 2000);
    if (!exec("CREATE TABLE IF NOT EXISTS schema_versions(name TEXT PRIMARY KEY, version INTEGER NOT NULL)"))
      return error();
    int version = 0;
    {
      Stmt s(db_.get(), "SELECT version FROM schema_versions WHERE name = 'runs'");
      if (!s.ok()) return error();
      if (sqlite3_step(s.get()) == SQLITE_ROW) version = sqlite3_column_int(s.get(), 0);
    }
    if (version > kSchemaVersion)
      return "the runs table is of a newer version (" + std::to_string(version) + ") than this game knows";
    // Version 1: the first table. A later version adds its step after the last one.
    if (version < 1) {
      if (!exec("BEGIN") ||
          !exec(
              "CREATE TABLE IF NOT EXISTS runs(id INTEGER PRIMARY KEY, level INTEGER NOT NULL, code TEXT NOT "
              "NULL, "
              "steps INTEGER NOT NULL, coins INTEGER NOT NULL, deaths INTEGER NOT NULL, date TEXT NOT NULL, "
              "replay TEXT NOT NULL DEFAULT '')") ||
          !exec("CREATE INDEX IF NOT EXISTS runs_by_level ON runs(level, steps)") ||
          !exec("INSERT OR REPLACE INTO schema_versions(name, version) VALUES('runs', 1)") ||
          !exec("COMMIT")) {
        const std::string why = error();
        exec("ROLLBACK");
        return why;
      }
      version = 1;
    }
    // Version 2: the ball's way of each run, for ghosts, and par times.
    if (version < 2) {
      if (!exec("BEGIN") || !exec("ALTER TABLE runs ADD COLUMN path TEXT NOT NULL DEFAULT ''") ||
          !exec("CREATE TABLE IF NOT EXISTS pars(level INTEGER NOT NULL, code TEXT NOT NULL, steps INTEGER "
                "NOT NULL, "
                "PRIMARY KEY(level, code))") ||
          !exec("INSERT OR REPLACE INTO schema_versions(name, version) VALUES('runs', 2)") ||
          !exec("COMMIT")) {
        const std::string why = error();
        exec("ROLLBACK");
        return why;
      }
    }
    return {};
  }

  long long add(const RunRecord& run) override {
    Stmt s(db_.get(),
           "INSERT INTO runs(level, code, steps, coins, deaths, date, replay, path) VALUES(?, ?, ?, ?, ?, ?, "
           "?, ?)");
    const std::string date = run.date.empty() ? nowUtc() : run.date;
    sqlite3_bind_int(s.get(), 1, run.level);
    sqlite3_bind_text(s.get(), 2, run.code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.get(), 3, run.steps);
    sqlite3_bind_int(s.get(), 4, run.coins);
    sqlite3_bind_int(s.get(), 5, run.deaths);
    sqlite3_bind_text(s.get(), 6, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 7, run.replay.c_str(), static_cast<int>(run.replay.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 8, run.path.c_str(), static_cast<int>(run.path.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return 0;
    return sqlite3_last_insert_rowid(db_.get());
  }

  void setReplay(long long id, const std::string& replay) override {
    Stmt s(db_.get(), "UPDATE runs SET replay = ? WHERE id = ?");
    sqlite3_bind_text(s.get(), 1, replay.c_str(), static_cast<int>(replay.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.get(), 2, id);
    sqlite3_step(s.get());
  }

  std::optional<long> best(int level, const std::string& code) const override {
    Stmt s(db_.get(), code.empty() ? "SELECT MIN(steps) FROM runs WHERE level = ?"
                                   : "SELECT MIN(steps) FROM runs WHERE level = ? AND code = ?");
    sqlite3_bind_int(s.get(), 1, level);
    if (!code.empty()) sqlite3_bind_text(s.get(), 2, code.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_ROW || sqlite3_column_type(s.get(), 0) == SQLITE_NULL)
      return std::nullopt;
    return static_cast<long>(sqlite3_column_int64(s.get(), 0));
  }

  std::vector<RunRecord> fastest(int level, int limit) const override {
    Stmt s(
        db_.get(),
        "SELECT id, code, steps, coins, deaths, date FROM runs WHERE level = ? ORDER BY steps, id LIMIT ?");
    sqlite3_bind_int(s.get(), 1, level);
    sqlite3_bind_int(s.get(), 2, limit);
    std::vector<RunRecord> out;
    while (sqlite3_step(s.get()) == SQLITE_ROW)
      out.push_back({sqlite3_column_int64(s.get(), 0),
                     level,
                     column(s.get(), 1),
                     static_cast<long>(sqlite3_column_int64(s.get(), 2)),
                     sqlite3_column_int(s.get(), 3),
                     sqlite3_column_int(s.get(), 4),
                     column(s.get(), 5),
                     {},
                     {}});
    return out;
  }

  std::string replay(long long id) const override {
    Stmt s(db_.get(), "SELECT replay FROM runs WHERE id = ?");
    sqlite3_bind_int64(s.get(), 1, id);
    return sqlite3_step(s.get()) == SQLITE_ROW ? column(s.get(), 0) : std::string();
  }

  std::string bestPath(int level, const std::string& code) const override {
    Stmt s(db_.get(),
           "SELECT path FROM runs WHERE level = ? AND code = ? AND path != '' ORDER BY steps, id LIMIT 1");
    sqlite3_bind_int(s.get(), 1, level);
    sqlite3_bind_text(s.get(), 2, code.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(s.get()) == SQLITE_ROW ? column(s.get(), 0) : std::string();
  }

  int count() const override {
    Stmt s(db_.get(), "SELECT COUNT(*) FROM runs");
    return sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int(s.get(), 0) : 0;
  }

  std::optional<long> par(int level, const std::string& code) const override {
    Stmt s(db_.get(), "SELECT steps FROM pars WHERE level = ? AND code = ?");
    sqlite3_bind_int(s.get(), 1, level);
    sqlite3_bind_text(s.get(), 2, code.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    return static_cast<long>(sqlite3_column_int64(s.get(), 0));
  }

  void setPar(int level, const std::string& code, long steps) override {
    // The first par of a maze stays: it is computed once.
    Stmt s(db_.get(), "INSERT OR IGNORE INTO pars(level, code, steps) VALUES(?, ?, ?)");
    sqlite3_bind_int(s.get(), 1, level);
    sqlite3_bind_text(s.get(), 2, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s.get(), 3, steps);
    sqlite3_step(s.get());
  }

  bool medal(int level) const override {
    // The game's medal rule (rules/par.h): fewer steps than par, a tie is none.
    Stmt s(db_.get(),
           "SELECT 1 FROM runs JOIN pars ON runs.level = pars.level AND runs.code = pars.code "
           "WHERE runs.level = ? AND runs.steps < pars.steps LIMIT 1");
    sqlite3_bind_int(s.get(), 1, level);
    return sqlite3_step(s.get()) == SQLITE_ROW;
  }

 private:
  bool exec(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  std::string error() const { return sqlite3_errmsg(db_.get()); }

  Db db_;
};

std::unique_ptr<SqliteRunStore> openAt(const std::string& path, std::string& why) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto store = std::make_unique<SqliteRunStore>(raw);
  if (rc != SQLITE_OK) {
    why = raw ? sqlite3_errmsg(raw) : "cannot open";
    return nullptr;
  }
  why = store->prepare();
  return why.empty() ? std::move(store) : nullptr;
}

}  // namespace

std::unique_ptr<RunStore> RunStore::inMemory() {
  std::string why;
  return openAt(":memory:", why);
}

std::unique_ptr<RunStore> RunStore::open(const std::filesystem::path& dir, Log& log) {
  std::string why;
  if (auto store = openAt((dir / "settings.db").string(), why)) return store;
  log.error("runs: " + (dir / "settings.db").string() + ": " + why + "; runs are kept for this session only");
  return inMemory();
}

}  // namespace mz
