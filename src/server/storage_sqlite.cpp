// The board server's storage in one SQLite file (WAL), one connection behind a mutex: the
// server's reads and writes are short, and a larger deployment uses PostgreSQL.

#include <sqlite3.h>

#include <mutex>

#include "server/storage.h"
#include "server/storage_sql.h"

namespace mz::server {
namespace {

// One prepared statement, finalized when its object ends. The storage methods often bind and run
// it in one chained expression, where the temporary lives until the semicolon, past run().
// Parameters count from 1, columns from 0.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // On an error SQLite leaves stmt_ null, so nothing is lost although the destructor does not
    // run after this throw.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw StorageError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int at, long long v) {
    check(sqlite3_bind_int64(stmt_, at, v));
    return *this;
  }
  Statement& bind(int at, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a string built only for this call
    // may be passed. The length is given, so a zero byte does not end the text.
    check(sqlite3_bind_text(stmt_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // True while there is a row.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw StorageError(std::string("storage: ") + sqlite3_errmsg(db_));
    return false;
  }
  void run() {
    while (step()) {
    }
  }
  long long integer(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string text(int col) {
    // The text is fetched before its byte count, because fetching it may convert the value and
    // change the length. A NULL column becomes an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw StorageError(std::string("storage: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStorage final : public Storage {
 public:
  explicit SqliteStorage(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
      // A failed open usually still yields a handle, which owns the message and has to be closed.
      // The message is therefore copied before the close; a null handle means there was no memory
      // even for that.
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StorageError("cannot open " + file + ": " + why);
    }
    // Set before the statements below, so that they wait up to 5 seconds for a lock held by
    // another process instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
    for (const char* sql : sql::kSchema) exec(sql);
  }
  // sqlite3_close refuses while a statement is still open; the statements are locals of the
  // methods, so they are finalized by then.
  ~SqliteStorage() override { sqlite3_close(db_); }

  void setName(const std::string& player, const std::string& name) override {
    std::lock_guard lock(mutex_);
    Statement(db_, sql::kSetName).bind(1, player).bind(2, name).run();
  }

  Submission submit(const std::string& hash, const std::string& player, int level, const std::string& code,
                    const std::string& replay, long long now) override {
    std::lock_guard lock(mutex_);
    Statement(db_, sql::kInsertSubmission)
        .bind(1, hash)
        .bind(2, player)
        .bind(3, level)
        .bind(4, code)
        .bind(5, replay)
        .bind(6, now)
        .run();
    // Still under the lock, so no other call on this object comes between the insert and the read.
    // For a known hash this is the row stored first.
    return *find(hash);
  }

  std::optional<Submission> submission(const std::string& hash) override {
    std::lock_guard lock(mutex_);
    return find(hash);
  }

  std::optional<Job> takeJob(long long now) override {
    std::lock_guard lock(mutex_);
    Statement take(db_, sql::kTakeJobSqlite);
    take.bind(1, now);
    if (!take.step()) return std::nullopt;
    // The columns are copied out before run() steps on, since they can be read only while the
    // statement stands on the row. run() then takes the statement to its end, which completes the
    // write before the job is handed out.
    Job job{take.integer(0), take.text(1), take.text(2)};
    take.run();
    return job;
  }

  void finishJob(long long id, const Verdict& v) override {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock now, so a wait for another process comes before either update
    // has run. The verdict and the board entry are then committed together.
    exec("BEGIN IMMEDIATE");
    try {
      Statement(db_, sql::kFinishSubmission)
          .bind(1, v.accepted ? "accepted" : "refused")
          .bind(2, v.reason)
          .bind(3, v.frames)
          .bind(4, v.steps)
          .bind(5, id)
          .run();
      // Comes second because kKeepBest reads the frames and steps that the update above has just
      // stored.
      if (v.accepted) Statement(db_, sql::kKeepBest).bind(1, id).run();
      exec("COMMIT");
    } catch (...) {
      exec("ROLLBACK");
      throw;
    }
  }

  int requeueStale(long long olderThan) override {
    std::lock_guard lock(mutex_);
    Statement(db_, sql::kRequeueStale).bind(1, olderThan).run();
    // sqlite3_changes tells of the connection's latest write, so it must be read before the mutex
    // is released and another call writes.
    return sqlite3_changes(db_);
  }

  long pendingCount() override {
    std::lock_guard lock(mutex_);
    Statement count(db_, sql::kPendingCount);
    return count.step() ? static_cast<long>(count.integer(0)) : 0;
  }

  Board board(int level, const std::string& code, int limit, const std::string& player, int around) override {
    std::lock_guard lock(mutex_);
    Board b;
    Statement top(db_, sql::kBoardTop);
    top.bind(1, level).bind(2, code).bind(3, limit).bind(4, 0);
    while (top.step()) b.top.push_back(entry(top));
    Statement count(db_, sql::kBoardCount);
    count.bind(1, level).bind(2, code);
    if (count.step()) b.count = static_cast<long>(count.integer(0));
    if (player.empty()) return b;
    Statement own(db_, sql::kBoardOwnRank);
    own.bind(1, level).bind(2, code).bind(3, player);
    if (!own.step()) return b;
    const long rank = static_cast<long>(own.integer(0));
    Statement near(db_, sql::kBoardTop);
    // Rank 5 with around 2 gives offset 5 - 1 - 2 = 2 and limit 5, so ranks 3 to 7. Near the top
    // the offset stops at 0 and the window keeps its length: rank 1 gives ranks 1 to 5.
    const long from = std::max(0L, rank - 1 - around);
    near.bind(1, level).bind(2, code).bind(3, 2L * around + 1).bind(4, from);
    while (near.step()) {
      BoardEntry e = entry(near);
      // The player's own entry comes from the window, not from the rank query, which returns only
      // a number.
      if (e.player == player) b.own = e;
      b.around.push_back(e);
    }
    return b;
  }

  std::optional<std::string> entryReplay(long long submissionId) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, sql::kEntryReplay);
    s.bind(1, submissionId);
    if (!s.step()) return std::nullopt;
    return s.text(0);
  }

  int deletePlayer(const std::string& player) override {
    std::lock_guard lock(mutex_);
    Statement(db_, sql::kDeleteEntries).bind(1, player).run();
    // Read before the next delete, which would replace the count with that of the submissions.
    const int entries = sqlite3_changes(db_);
    Statement(db_, sql::kDeleteSubmissions).bind(1, player).run();
    return entries;
  }

  bool hideName(const std::string& player) override {
    std::lock_guard lock(mutex_);
    Statement(db_, sql::kHideName).bind(1, player).run();
    // Counts rows matched, not values changed: hiding a name already hidden is also true, and
    // false means there is no such player.
    return sqlite3_changes(db_) > 0;
  }

  bool hideEntry(long long submissionId) override {
    std::lock_guard lock(mutex_);
    Statement(db_, sql::kHideEntry).bind(1, submissionId).run();
    return sqlite3_changes(db_) > 0;
  }

 private:
  void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is SQLite's own allocation: it is copied first, then freed before the throw.
      const std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw StorageError("storage: " + why);
    }
  }
  // Takes no lock itself: submit and submission call it with mutex_ held, and locking a std::mutex
  // twice in one thread is undefined.
  std::optional<Submission> find(const std::string& hash) {
    Statement s(db_, sql::kFindSubmission);
    s.bind(1, hash);
    if (!s.step()) return std::nullopt;
    return Submission{s.integer(0), s.text(1),
                      s.text(2),    static_cast<int>(s.integer(3)),
                      s.text(4),    statusFromName(s.text(5)),
                      s.text(6)};
  }
  static BoardEntry entry(Statement& s) {
    return {
        static_cast<long>(s.integer(0)), s.integer(1), s.text(2), s.text(3), static_cast<long>(s.integer(4)),
        static_cast<long>(s.integer(5))};
  }

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Storage> openSqliteStorage(const std::string& file) {
  return std::make_unique<SqliteStorage>(file);
}

}  // namespace mz::server
