/*
 * Stores runs awaiting upload as rows of one SQLite table and hands them out by due time. open()
 * picks between a file and SQLite's in-memory database, both served by the same class, so callers
 * see no difference except what survives quitting. A run enters through add, comes out of due with
 * its replay and the id the table gave it, and returns through update, which finds its row by that
 * id. Public calls on a queue take its mutex for their whole length. SQL that cannot be prepared
 * or stepped throws QueueError, after opening as well as during it.
 */
#include "platform/store/upload_queue.h"

#include <sqlite3.h>

#include <ctime>
#include <mutex>
#include <stdexcept>

#include "platform/core/log.h"
#ifdef __EMSCRIPTEN__
#include "platform/store/store_idbfs.h"
#endif

namespace mz {
namespace {

// The UNIQUE hash is what add's ON CONFLICT clause rests on; without it that statement would not
// prepare.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS uploads(id INTEGER PRIMARY KEY, hash TEXT NOT NULL UNIQUE,"
    " level INTEGER NOT NULL, code TEXT NOT NULL, replay TEXT NOT NULL, state TEXT NOT NULL,"
    " rank INTEGER NOT NULL DEFAULT 0, of INTEGER NOT NULL DEFAULT 0, reason TEXT NOT NULL DEFAULT '',"
    " tries INTEGER NOT NULL DEFAULT 0, next_try INTEGER NOT NULL DEFAULT 0)";
// rowOf reads these by position, so a change of order here must be made there too. The replay is
// left out to keep listings light; due appends it as column 10.
constexpr const char* kColumns = "id, hash, level, code, state, rank, of, reason, tries, next_try";

// These words are stored in the file and also written out in the SQL of due, nextDue, update and
// forgetAccepted, so renaming one means changing those and the rows already stored.
const char* stateName(QueuedRun::State s) {
  switch (s) {
    case QueuedRun::State::Waiting:
      return "waiting";
    case QueuedRun::State::Pending:
      return "pending";
    case QueuedRun::State::Accepted:
      return "accepted";
    case QueuedRun::State::Refused:
      return "refused";
  }
  return "waiting";
}

// Text that matches none of the three reads as Waiting.
QueuedRun::State stateFrom(const std::string& s) {
  if (s == "pending") return QueuedRun::State::Pending;
  if (s == "accepted") return QueuedRun::State::Accepted;
  if (s == "refused") return QueuedRun::State::Refused;
  return QueuedRun::State::Waiting;
}

struct QueueError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The file is there but may not be written: nothing to move aside.
struct QueueReadOnly : QueueError {
  using QueueError::QueueError;
};

// Owns one prepared statement and finalizes it on scope exit, also when step throws. Copying is
// deleted because two owners would finalize the same handle. Parameters count from 1, columns from
// 0.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    // On a failed prepare SQLite leaves the handle null, so throwing from the constructor, which
    // skips the destructor, leaks nothing.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) != SQLITE_OK)
      throw QueueError(sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& bind(int at, long long v) {
    sqlite3_bind_int64(s_, at, v);
    return *this;
  }
  Statement& bind(int at, const std::string& v) {
    // SQLITE_TRANSIENT has SQLite copy the text, so the caller's string need not live until step.
    sqlite3_bind_text(s_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while there is a row to read, false once the statement has finished, which is how a write
  // ends. Any other result, a full disk for instance, throws.
  bool step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw QueueError(sqlite3_errmsg(db_));
    return false;
  }
  long long integer(int col) const { return sqlite3_column_int64(s_, col); }
  bool isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
  std::string text(int col) const {
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form. NULL
    // becomes an empty string.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

QueuedRun rowOf(const Statement& s) {
  QueuedRun r;
  r.id = s.integer(0);
  r.hash = s.text(1);
  r.level = static_cast<int>(s.integer(2));
  r.code = s.text(3);
  r.state = stateFrom(s.text(4));
  r.rank = static_cast<long>(s.integer(5));
  r.of = static_cast<long>(s.integer(6));
  r.reason = s.text(7);
  r.tries = static_cast<int>(s.integer(8));
  r.nextTry = s.integer(9);
  return r;
}

class SqliteQueue final : public UploadQueue {
 public:
  // Throws QueueError when the file cannot be used as a queue.
  explicit SqliteQueue(const std::string& file) {
    const int rc = sqlite3_open_v2(
        file.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    // SQLite usually hands back a connection even when opening fails, so it must be closed here.
    // The message belongs to that connection and is copied first.
    if (rc != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw QueueError(why);
    }
    // SQLite may open a write-protected file read-only and still report success, hence the
    // separate question. Its own exception type keeps open() from renaming a file that is merely
    // protected.
    if (sqlite3_db_readonly(db_, "main") == 1) {
      sqlite3_close(db_);
      throw QueueReadOnly("the file is read-only");
    }
    // A constructor that throws never reaches the destructor, so the catch closes the connection.
    // The probe statement is finalized by then, as unwinding destroys it first.
    try {
      // WAL mode keeps "-wal" and "-shm" files beside the database, the ones open() removes when
      // it moves a file aside.
      exec("PRAGMA journal_mode=WAL");
      exec("PRAGMA synchronous=NORMAL");
      // Leaves an existing table as it is, whatever its columns. The probe is only prepared, never
      // stepped: preparing is enough for SQLite to reject a missing column.
      exec(kSchema);
      // A table of another shape cannot be used: the same as a damaged file.
      Statement probe(db_, std::string("SELECT ") + kColumns + ", replay FROM uploads LIMIT 0");
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteQueue() override { sqlite3_close(db_); }

  void add(const QueuedRun& run) override {
    std::lock_guard lock(mutex_);
    // Only these six values are taken from the run; its id is ignored, and rank, of, reason and
    // tries start at the table's defaults.
    Statement(db_,
              "INSERT INTO uploads(hash, level, code, replay, state, next_try) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
              " ON CONFLICT(hash) DO NOTHING")
        .bind(1, run.hash)
        .bind(2, run.level)
        .bind(3, run.code)
        .bind(4, run.replay)
        .bind(5, stateName(run.state))
        .bind(6, run.nextTry)
        .step();
    kept();
  }

  std::optional<QueuedRun> due(long long now) const override {
    std::lock_guard lock(mutex_);
    // Reading does not claim the row: the same run comes back until update changes its state or
    // next_try. With now at 100, a row due at 40 comes before one due at 90, and equal times go by
    // id.
    Statement s(db_, std::string("SELECT ") + kColumns +
                         ", replay FROM uploads WHERE state IN ('waiting', 'pending') AND next_try <= ?1"
                         " ORDER BY next_try, id LIMIT 1");
    s.bind(1, now);
    if (!s.step()) return std::nullopt;
    QueuedRun r = rowOf(s);
    r.replay = s.text(10);
    return r;
  }

  std::optional<long long> nextDue() const override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT MIN(next_try) FROM uploads WHERE state IN ('waiting', 'pending')");
    // MIN over no rows still yields one row, holding NULL, so the null test is what detects that
    // nothing is queued.
    if (!s.step() || s.isNull(0)) return std::nullopt;
    return s.integer(0);
  }

  void update(const QueuedRun& run) override {
    std::lock_guard lock(mutex_);
    // A run the server has answered for good no longer needs its replay here.
    const bool done = run.state == QueuedRun::State::Accepted || run.state == QueuedRun::State::Refused;
    Statement(db_, std::string("UPDATE uploads SET state = ?1, rank = ?2, of = ?3, reason = ?4, tries = ?5,"
                               " next_try = ?6") +
                       (done ? ", replay = ''" : "") + " WHERE id = ?7")
        .bind(1, stateName(run.state))
        .bind(2, run.rank)
        .bind(3, run.of)
        .bind(4, run.reason)
        .bind(5, run.tries)
        .bind(6, run.nextTry)
        .bind(7, run.id)
        .step();
    // Trims only finished rows, and only when a run finishes. Unfinished rows count towards the
    // limit but are never deleted: with ids 1 to 203 the newest 200 are 4 to 203, and if 2 is
    // still waiting, only 1 and 3 go.
    if (done)
      Statement(db_,
                "DELETE FROM uploads WHERE state IN ('accepted', 'refused') AND id NOT IN"
                " (SELECT id FROM uploads ORDER BY id DESC LIMIT ?1)")
          .bind(1, kListed)
          .step();
    kept();
  }

  std::vector<QueuedRun> latest() const override {
    std::lock_guard lock(mutex_);
    Statement s(db_, std::string("SELECT ") + kColumns + " FROM uploads ORDER BY id DESC LIMIT ?1");
    s.bind(1, kListed);
    std::vector<QueuedRun> out;
    while (s.step()) out.push_back(rowOf(s));
    return out;
  }

  void forgetAccepted() override {
    std::lock_guard lock(mutex_);
    Statement(db_, "DELETE FROM uploads WHERE state = 'accepted'").step();
    kept();
  }

 private:
  // In a browser a change lasts a page load only once the folder is copied to IndexedDB.
  static void kept() {
#ifdef __EMSCRIPTEN__
    saveToIndexedDbSoon();
#endif
  }

  void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // Copied before the free, since SQLite allocated the message.
      const std::string why = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw QueueError(why);
    }
  }

  // Mutable so that the const readers can lock it too.
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%Y%m%d-%H%M%S", &tm);
  return out;
}

}  // namespace

std::unique_ptr<UploadQueue> UploadQueue::inMemory() { return std::make_unique<SqliteQueue>(":memory:"); }

std::unique_ptr<UploadQueue> UploadQueue::open(const std::filesystem::path& dir, Log& log) {
  const std::filesystem::path file = dir / kFileName;
  std::error_code error;
  // Tested before opening: SQLITE_OPEN_NOFOLLOW would also refuse a link, but as a plain
  // QueueError, and the handler below would then rename the link as if it were a damaged file.
  if (std::filesystem::is_symlink(file, error)) {
    log.error("uploads: " + file.string() + " is a link; runs to share are kept in memory this session");
    return inMemory();
  }
  try {
    return std::make_unique<SqliteQueue>(file.string());
  } catch (const QueueReadOnly& e) {
    log.error("uploads: " + file.string() + ": " + e.what() + "; runs to share are kept in memory");
    return inMemory();
  } catch (const QueueError& e) {
    // Nothing at the path means the file could not be created, so there is nothing to move aside.
    if (!std::filesystem::exists(file, error)) {
      log.error("uploads: cannot make " + file.string() + " (" + e.what() +
                "); runs to share are kept in memory");
      return inMemory();
    }
    // Kept for whoever wants to look at it; a new queue takes its place.
    const std::filesystem::path aside = file.string() + ".corrupt-" + stamp();
    std::filesystem::rename(file, aside, error);
    // A log left behind under the old name could be taken for the new database's own.
    for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(file.string() + side, error);
    log.error("uploads: " + file.string() + " cannot be read (" + e.what() + "); moved to " + aside.string());
  }
  try {
    // One more attempt at most: a failure here, read-only included since it derives from
    // QueueError, falls back to memory.
    return std::make_unique<SqliteQueue>(file.string());
  } catch (const QueueError& e) {
    log.error("uploads: cannot make " + file.string() + " (" + e.what() +
              "); runs to share are kept in memory");
    return inMemory();
  }
}

}  // namespace mz
