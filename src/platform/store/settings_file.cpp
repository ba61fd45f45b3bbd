/*
 * Keeps settings as rows of a SQLite table in write-ahead mode and saves them in whole
 * transactions. Opening refuses a symbolic link, moves another file's -wal away, and only then
 * lets SQLite touch the path. A damaged file is renamed and a new one tried once; an unavailable
 * one stays, and its values may still be read. Success hands the connection and two prepared
 * statements to a SettingsFile. Each commit also updates the store_identity row, which is how a
 * later open recognises the file's own -wal, and inode numbers show whether the path still leads
 * to the open file.
 */
#include "platform/store/settings_file.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/store/utc_time.h"

namespace mz {

namespace fs = std::filesystem;

namespace {

#ifdef __EMSCRIPTEN__
constexpr int kEffectiveIds = 0;  // the browser's file system has one user and takes no flags here
#else
// By default faccessat tests the real user and group, while opening a file goes by the effective
// ones.
constexpr int kEffectiveIds = AT_EACCESS;
#endif

// Why a file could not be used: a damaged file is moved aside, an unavailable one (no
// permission, full disk, I/O error) is left alone and tried again later.
enum class Outcome { Ok, Damaged, Unavailable };

struct Attempt {
  Outcome outcome = Outcome::Ok;
  std::string reason;
};

// Owns a connection until release hands it on. Release leaves null behind, which sqlite3_close_v2
// ignores, so the same object can be opened again.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
  sqlite3* release() { return std::exchange(db, nullptr); }
};

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
  void finalize() { sqlite3_finalize(std::exchange(stmt, nullptr)); }
};

// Must run before the connection is used again, since the next call on it replaces the message.
// Without a connection only the general text for rc is left.
std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int error = db ? sqlite3_system_errno(db) : 0) text += std::string(": ") + std::strerror(error);
  return text;
}

Attempt failure(sqlite3* db, int rc) {
  // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff
  // is 10, SQLITE_IOERR, so a read error counts as unavailable and the file is not moved.
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a table of another shape under our name
      return {Outcome::Damaged, describe(db, rc)};
    default:
      return {Outcome::Unavailable, describe(db, rc)};
  }
}

// Runs a statement to its end, collecting the first column of each row as text.
int query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    if (!rows) continue;
    const unsigned char* text = sqlite3_column_text(s.stmt, 0);
    // A NULL still adds an empty string, so the number of entries equals the number of rows;
    // foreignWal and checkIntegrity rely on that count.
    rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  // Success becomes SQLITE_OK, which is 0, so callers can treat a nonzero result as failure.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Attempt checkIntegrity(sqlite3* db) {
  std::vector<std::string> report;
  if (int rc = query(db, "PRAGMA quick_check(1)", &report)) return failure(db, rc);
  if (report.size() == 1 && report[0] == "ok") return {};
  std::string first = report.empty() ? std::string("no answer") : report[0];
  // Drops the heading up to its line break, leaving the first real finding. Without a line break,
  // npos + 1 wraps to 0 and nothing is erased.
  if (first.starts_with("*** ")) first.erase(0, first.find('\n') + 1);  // "*** in database main ***"
  return {Outcome::Damaged, "integrity check: " + first.substr(0, first.find('\n'))};
}

// A stored row that is not of its type, with its type and value as the log shows them.
struct Misfit {
  std::string key;
  std::string shown;
};

// NULL needs its own case because its text pointer is null, which a string cannot be built from.
// The quotes tell the text '54' from the number 54 in the log.
std::string shownValue(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_BLOB:
      return std::to_string(sqlite3_column_bytes(s, column)) + " bytes";
    case SQLITE_TEXT:
      return std::string("'") + reinterpret_cast<const char*>(sqlite3_column_text(s, column)) + "'";
    default:
      return reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  }
}

// What converts without loss: '54' and 54.0 are the integer 54; 2^40 or '5x' are not.
std::optional<int> exactInt(sqlite3_stmt* s, int column) {
  sqlite3_int64 number = 0;
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
      number = sqlite3_column_int64(s, column);
      break;
    case SQLITE_FLOAT: {
      const double real = sqlite3_column_double(s, column);
      // The range is tested before the cast because converting a double that does not fit the
      // integer is undefined. 54.5 passes the range but differs from its floor, 54, and is
      // refused.
      if (!(real >= INT_MIN && real <= INT_MAX) || real != std::floor(real)) return std::nullopt;
      number = static_cast<sqlite3_int64>(real);
      break;
    }
    case SQLITE_TEXT: {
      // The text is fetched before its length, so that the byte count belongs to the text as
      // converted. For '5x', from_chars stops at the x, short of end, and the value is refused.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      const char* end = text + sqlite3_column_bytes(s, column);
      auto [at, ec] = std::from_chars(text, end, number);
      if (ec != std::errc() || at != end) return std::nullopt;
      break;
    }
    default:
      return std::nullopt;
  }
  if (number < INT_MIN || number > INT_MAX) return std::nullopt;
  return static_cast<int>(number);
}

// An integer is accepted as its digits, so 54 under the type string reads as "54". The length
// comes from SQLite, which keeps zero bytes inside the value, and an empty value may come with a
// null pointer, hence the fallback to "".
std::optional<std::string> exactString(sqlite3_stmt* s, int column) {
  const int storage = sqlite3_column_type(s, column);
  if (storage == SQLITE_NULL || storage == SQLITE_FLOAT) return std::nullopt;  // a float's text is rounded
  const auto* text = sqlite3_column_blob(s, column);
  return std::string(static_cast<const char*>(text ? text : ""),
                     static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

Attempt readValues(sqlite3* db, SettingMap& values, std::vector<Misfit>& misfits) {
  std::vector<std::string> tables;
  if (int rc = query(db, "SELECT name FROM sqlite_master WHERE type='table' AND name='settings'", &tables))
    return failure(db, rc);
  // A database without the table is simply new, not damaged.
  if (tables.empty()) return {};

  Statement s;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc);
  // Rows gather in locals and reach the caller only after SQLITE_DONE, so a read that fails
  // halfway leaves the caller's map and misfits as they were.
  SettingMap read;
  std::vector<Misfit> odd;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    if (!key) continue;
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
    std::optional<SettingValue> value;
    // The type column decides how the value is read, whatever SQLite stored it as: type int with
    // the text '54' gives the integer 54. Another type, or a value that does not convert, makes
    // the row a misfit.
    if (type && std::strcmp(type, "int") == 0) {
      if (auto number = exactInt(s.stmt, 2)) value = *number;
    } else if (type && std::strcmp(type, "string") == 0) {
      if (auto text = exactString(s.stmt, 2)) value = std::move(*text);
    }
    if (value)
      read.insert_or_assign(key, std::move(*value));
    else
      odd.push_back({key, std::string(type ? type : "NULL") + " " + shownValue(s.stmt, 2)});
  }
  if (rc != SQLITE_DONE) return failure(db, rc);
  values = std::move(read);
  misfits = std::move(odd);
  return {};
}

// The settings table as this file writes it; a table with the three columns in another shape
// (no primary key, extra columns) is read and rebuilt, one without them is not ours.
enum class Shape { Missing, Ours, Rebuild, Foreign };

// Looks at one row per column, where pk is nonzero for a column of the primary key. A table of
// key, type, value and one extra column has found == 3 but columns == 4, so it is rebuilt; a
// primary key over both key and type sets both flags and is rebuilt as well.
Shape settingsShape(sqlite3* db, std::string& how) {
  Statement s;
  if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('settings')", -1, &s.stmt, nullptr))
    return Shape::Foreign;
  int columns = 0;
  int found = 0;
  bool keyIsPrimary = false, otherPrimary = false;
  while (sqlite3_step(s.stmt) == SQLITE_ROW) {
    ++columns;
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    const bool primary = sqlite3_column_int(s.stmt, 1) != 0;
    if (name == "key" || name == "type" || name == "value") ++found;
    if (primary) (name == "key" ? keyIsPrimary : otherPrimary) = true;
  }
  if (columns == 0) return Shape::Missing;
  if (found != 3) return Shape::Foreign;
  if (columns == 3 && keyIsPrimary && !otherPrimary) return Shape::Ours;
  how = !keyIsPrimary || otherPrimary ? "its key was not its primary key"
                                      : std::to_string(columns) + " columns instead of 3";
  return Shape::Rebuild;
}

// BEGIN IMMEDIATE takes the write lock at once, so a competing writer is met before any work is
// done. After the first failure the remaining statements are skipped and its code is returned.
// SQLite ends the transaction itself on some errors, so ROLLBACK runs only while one is still
// open.
int inTransaction(sqlite3* db, std::initializer_list<const char*> statements) {
  int rc = query(db, "BEGIN IMMEDIATE");
  for (const char* sql : statements)
    if (rc == SQLITE_OK) rc = query(db, sql);
  if (rc == SQLITE_OK) rc = query(db, "COMMIT");
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) query(db, "ROLLBACK");
  return rc;
}

// A NULL type becomes '' to satisfy NOT NULL. It matches neither known type, so the read that
// follows in openForWriting finds a misfit and the row is set aside instead of being lost here.
// Rows without a key and extra columns are dropped.
int rebuildSettings(sqlite3* db) {
  return inTransaction(
      db, {
              "CREATE TABLE settings_rebuilt(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)",
              // In row order, so of two rows with one key the later one wins, as a read would have it.
              "INSERT OR REPLACE INTO settings_rebuilt(key, type, value) "
              "SELECT key, COALESCE(type, ''), value FROM settings WHERE key IS NOT NULL",
              "DROP TABLE settings",
              "ALTER TABLE settings_rebuilt RENAME TO settings",
          });
}

// Moves the misfits' rows to settings_aside, where they stay for a person to look at, so the
// game's next write of the key does not overwrite the only copy.
int setAside(sqlite3* db, const std::vector<Misfit>& misfits) {
  int rc = query(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK)
    rc =
        query(db, "CREATE TABLE IF NOT EXISTS settings_aside(key TEXT, type TEXT, value, set_aside_at TEXT)");
  // The copies for the whole list are made before the first delete, and both steps share one
  // transaction, so a failure cannot leave a row in neither table.
  for (const char* sql :
       {"INSERT INTO settings_aside SELECT key, type, value, datetime('now') FROM settings WHERE key = ?1",
        "DELETE FROM settings WHERE key = ?1"}) {
    Statement s;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < misfits.size(); ++i) {
      sqlite3_bind_text(s.stmt, 1, misfits[i].key.data(), static_cast<int>(misfits[i].key.size()),
                        SQLITE_STATIC);
      // The error code is taken before the reset, which must still happen so that the statement
      // can be bound for the next key.
      rc = sqlite3_step(s.stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
      sqlite3_reset(s.stmt);
    }
  }
  if (rc == SQLITE_OK) rc = query(db, "COMMIT");
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) query(db, "ROLLBACK");
  return rc;
}

// The list must not be empty: pop_back removes the semicolon after the last entry, and both
// callers check first. One misfit reads like "settings.vsync = int '5x'; the game uses its
// defaults for them".
std::string describeMisfits(const std::vector<Misfit>& misfits, bool keptAside) {
  std::string text = std::to_string(misfits.size()) +
                     (misfits.size() == 1 ? " stored value" : " stored values") +
                     " could not be read as its type and " +
                     (keptAside ? "was moved to the table settings_aside" : "is ignored") + ":";
  for (const Misfit& m : misfits) text += " " + m.key + " = " + m.shown + ";";
  text.pop_back();
  return text + "; the game uses its defaults for them";
}

// ON CONFLICT(key) needs a unique key column, and preparing this fails without one. That is why
// openForWriting rebuilds a table whose key is not its primary key.
constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
// Changing the row puts its page into the -wal with each commit, which foreignWal depends on.
constexpr const char* kStamp = "UPDATE store_identity SET commits = commits + 1";

std::optional<sqlite3_int64> fileIdentity(const std::string& uri) {
  Connection c;
  if (sqlite3_open_v2(uri.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
    return std::nullopt;
  Statement s;
  if (sqlite3_prepare_v2(c.db, "SELECT file_id FROM store_identity", -1, &s.stmt, nullptr) != SQLITE_OK ||
      sqlite3_step(s.stmt) != SQLITE_ROW)
    return std::nullopt;
  return sqlite3_column_int64(s.stmt, 0);
}

// SQLite says only "unable to open database file"; the folder and file permissions say why.
std::string accessProblem(const fs::path& path) {
  const fs::path dir = path.parent_path();
  // Writing the file alone is not enough, since SQLite also creates the -wal and -shm in the
  // folder, which takes write and search permission there.
  if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, kEffectiveIds) != 0)
    return errno == ENOENT ? "the folder " + dir.string() + " does not exist and cannot be made"
                           : "the folder " + dir.string() + " is not writable: " + std::strerror(errno);
  // A missing file is no problem here, because opening creates it.
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, kEffectiveIds) != 0 && errno != ENOENT)
    return std::string("the file is not writable: ") + std::strerror(errno);
  return {};
}

struct Prepared {
  Statement upsert;
  Statement stamp;
};

Attempt openForWriting(const fs::path& path, Connection& c, Prepared& prepared, SettingMap& values,
                       std::vector<std::string>& repairs) {
  int rc = sqlite3_open_v2(path.c_str(), &c.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return {Outcome::Unavailable, describe(c.db, rc)};
  sqlite3_extended_result_codes(c.db, 1);
  // SQLite quietly falls back to a read-only connection when the file is write-protected, so a
  // successful open does not prove that it can be written.
  if (sqlite3_db_readonly(c.db, "main") == 1) return {Outcome::Unavailable, "the file is read-only"};
  sqlite3_busy_timeout(c.db, 2000);

  std::vector<std::string> mode;
  if ((rc = query(c.db, "PRAGMA journal_mode=WAL", &mode))) return failure(c.db, rc);
  if (mode.empty() || mode[0] != "wal")
    return {Outcome::Unavailable, "write-ahead logging is unavailable (journal mode " +
                                      (mode.empty() ? std::string("unknown") : mode[0]) + ")"};
  // In write-ahead mode FULL syncs the -wal at each commit; NORMAL could lose the latest commits
  // in a power cut.
  if ((rc = query(c.db, "PRAGMA synchronous=FULL"))) return failure(c.db, rc);
  // Comes before the rebuild and the reads, so values are not copied out of a file that fails the
  // check.
  if (Attempt a = checkIntegrity(c.db); a.outcome != Outcome::Ok) return a;
  std::string how;
  switch (settingsShape(c.db, how)) {
    case Shape::Foreign:
      return {Outcome::Damaged, "its settings table has other columns"};
    case Shape::Rebuild:
      if ((rc = rebuildSettings(c.db))) return failure(c.db, rc);
      repairs.push_back(path.string() + ": the settings table was of another shape (" + how +
                        "); rebuilt it in place with its values");
      break;
    case Shape::Missing:
    case Shape::Ours:
      break;
  }
  if ((rc = query(c.db,
                  "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)")))
    return failure(c.db, rc);
  // The random id is inserted only while the table is empty, so a file keeps the same identity on
  // later opens.
  if ((rc = query(c.db,
                  "CREATE TABLE IF NOT EXISTS store_identity(file_id INTEGER NOT NULL, commits INTEGER NOT "
                  "NULL)")) ||
      (rc = query(
           c.db,
           "INSERT INTO store_identity SELECT random(), 0 WHERE NOT EXISTS (SELECT 1 FROM store_identity)")))
    return failure(c.db, rc);
  std::vector<Misfit> misfits;
  if (Attempt a = readValues(c.db, values, misfits); a.outcome != Outcome::Ok) return a;
  if (!misfits.empty()) {
    if ((rc = setAside(c.db, misfits))) return failure(c.db, rc);
    repairs.push_back(path.string() + ": " + describeMisfits(misfits, true));
  }
  // Prepared last because both statements name tables that the steps above may have just created.
  if ((rc = sqlite3_prepare_v3(c.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &prepared.upsert.stmt,
                               nullptr)) ||
      (rc = sqlite3_prepare_v3(c.db, kStamp, -1, SQLITE_PREPARE_PERSISTENT, &prepared.stamp.stmt, nullptr)))
    return failure(c.db, rc);
  return {};
}

// Without escaping, a ? in a file name would start the URI's parameters and a # its fragment. A
// space is byte 0x20: 0x20 >> 4 is 2 and 0x20 & 15 is 0, giving %20.
std::string uriEscaped(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || std::strchr("/-_.~", ch)) {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

fs::path withSuffix(const fs::path& path, const char* suffix) { return path.string() + suffix; }

// A -wal is replayed into whatever file sits at the path. This file's own -wal holds its
// store_identity row (every commit rewrites it), so a -wal through which that row reads
// differently from the main file alone belongs to another file. A main file without the row
// (new, or written by an older build) has nothing to compare and keeps its -wal.
bool foreignWal(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(withSuffix(path, "-wal"), ec)) return false;
  const std::string uri = "file:" + uriEscaped(path.string());
  // An immutable open ignores the -wal, so this is the id in the main file alone; the mode=ro open
  // below reads the same row through the -wal.
  const std::optional<sqlite3_int64> own = fileIdentity(uri + "?immutable=1");
  if (!own) return false;
  Connection c;
  if (sqlite3_open_v2((uri + "?mode=ro").c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
      SQLITE_OK)
    return false;
  std::vector<std::string> rows;
  // SQLITE_CANTOPEN means the -wal could not be looked through, for instance in a read-only folder
  // without a -shm. That proves nothing, so the -wal is not called foreign. Otherwise exactly one
  // row with the same id is needed to call it the file's own.
  if (query(c.db, "SELECT file_id FROM store_identity", &rows) == SQLITE_CANTOPEN) return false;
  return rows.size() != 1 || rows[0] != std::to_string(*own);
}

Attempt readWith(const std::string& uri, SettingMap& values, std::vector<Misfit>& misfits) {
  Connection c;
  int rc = sqlite3_open_v2(uri.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) return {Outcome::Unavailable, describe(c.db, rc)};
  Attempt a = checkIntegrity(c.db);
  if (a.outcome == Outcome::Ok) a = readValues(c.db, values, misfits);
  return a;
}

// Reads a file that cannot be written. SQLite reads a -wal in a read-only folder only when
// its -shm is there; otherwise the file and its -wal are read from copies in a temporary
// folder, so the newest commits are not lost. A foreign -wal is left out (immutable read).
Attempt readOnly(const fs::path& path, SettingMap& values, std::vector<Misfit>& misfits,
                 std::vector<std::string>& notes) {
  const std::string uri = "file:" + uriEscaped(path.string());
  std::error_code ec;
  const bool hasWal = fs::exists(withSuffix(path, "-wal"), ec);
  if (hasWal && foreignWal(path)) {
    notes.push_back(withSuffix(path, "-wal").string() + " belongs to another file; it is not read");
    return readWith(uri + "?immutable=1", values, misfits);
  }
  Attempt a = readWith(uri + "?mode=ro", values, misfits);
  if (a.outcome != Outcome::Unavailable || !hasWal) {
    // With no -wal there are no newer commits to miss, so reading the main file alone gives its
    // full contents.
    if (a.outcome == Outcome::Unavailable) a = readWith(uri + "?immutable=1", values, misfits);
    return a;
  }
  char name[] = "/tmp/mazeroll-read-XXXXXX";
  const char* tmpdir = mkdtemp(name);
  if (!tmpdir) return readWith(uri + "?immutable=1", values, misfits);
  const fs::path copy = fs::path(tmpdir) / "settings.db";
  fs::copy_file(path, copy, ec);
  if (!ec) fs::copy_file(withSuffix(path, "-wal"), withSuffix(copy, "-wal"), ec);
  // The check is repeated on the copy because foreignWal also answers false when it could not look
  // through the -wal at the original path. In the temporary folder SQLite can create the -shm it
  // needs. If copying failed or the -wal is foreign, the main file is read alone.
  if (!ec && !foreignWal(copy))
    a = readWith("file:" + uriEscaped(copy.string()) + "?mode=ro", values, misfits);
  else
    a = readWith(uri + "?immutable=1", values, misfits);
  fs::remove_all(tmpdir, ec);
  return a;
}

std::string timestamp() { return utcNow("%Y%m%d-%H%M%S"); }

// Renames the file and its companions to settings.db.corrupt-<time>…; returns the new name,
// or an empty path with `error` set.
fs::path moveAside(const fs::path& path, std::string& error) {
  std::string target = path.string() + ".corrupt-" + timestamp();
  std::error_code ec;
  // Finds a free name so an earlier damaged file is not overwritten: the second within one second
  // gets the ending -2, the next -3.
  for (int n = 2; fs::exists(target, ec); ++n)
    target = path.string() + ".corrupt-" + timestamp() + "-" + std::to_string(n);
  // The main file goes first: a stray -wal left next to a new file would be replayed into it,
  // so a companion that cannot follow stops the whole move.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const fs::path from = path.string() + suffix;
    if (*suffix && !fs::exists(from, ec)) continue;
    fs::rename(from, target + suffix, ec);
    if (ec) {
      error = "cannot rename " + from.string() + ": " + ec.message();
      return {};
    }
  }
  return target;
}

// Renames a -wal that belongs to another file (and its -shm) out of the way, kept.
std::string moveForeignWalAside(const fs::path& path) {
  const std::string target = path.string() + "-wal.foreign-" + timestamp();
  std::error_code ec;
  fs::rename(withSuffix(path, "-wal"), target, ec);
  if (ec) return "";
  // The -shm is only an index to the -wal and may be absent, so failing to move it does not fail
  // the move.
  fs::rename(withSuffix(path, "-shm"), path.string() + "-shm.foreign-" + timestamp(), ec);
  return target;
}

}  // namespace

// Moves whatever -wal lies at the path without comparing identities as open does. An empty result
// means either that there was none or that it could not be renamed.
std::string SettingsFile::moveLostWalAside(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(withSuffix(path, "-wal"), ec)) return {};
  return moveForeignWalAside(path);
}

SettingsFile::Opened SettingsFile::open(const fs::path& path, bool readWhenUnwritable) {
  Opened out;
  struct stat link {};
  // lstat examines the link itself, where stat would follow it. A path that does not exist fails
  // here and goes on to be created.
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    out.unwritable = path.string() + " is a symbolic link; the game neither reads nor writes through it";
    out.refused = true;
    return out;
  }
  // Renaming needs a writable folder. In any other folder the -wal stays, and readOnly leaves it
  // out if it proves foreign.
  if (faccessat(AT_FDCWD, path.parent_path().c_str(), W_OK, kEffectiveIds) == 0 && foreignWal(path)) {
    const std::string moved = moveForeignWalAside(path);
    // Stops before openForWriting, which would replay the -wal into this file.
    if (moved.empty()) {
      out.unwritable =
          withSuffix(path, "-wal").string() + " belongs to another file and cannot be moved aside";
      return out;
    }
    out.repairs.push_back(withSuffix(path, "-wal").string() + " belonged to another file; moved it to " +
                          moved + " without replaying it");
  }
  Connection c;
  Prepared prepared;
  Attempt a = openForWriting(path, c, prepared, out.values, out.repairs);
  if (a.outcome == Outcome::Damaged) {
    // The statements go first: sqlite3_close_v2 with a statement still open only postpones the
    // close, and the file would remain open while it is renamed.
    prepared.upsert.finalize();
    prepared.stamp.finalize();
    sqlite3_close_v2(c.release());
    // openForWriting may have filled the values before a later step failed, and they must not be
    // mixed with the new file's.
    out.values.clear();
    std::string error;
    const fs::path moved = moveAside(path, error);
    if (moved.empty()) {
      out.damage.push_back(path.string() + " is damaged (" + a.reason + ") and could not be moved aside (" +
                           error + "); starting with empty settings");
      out.unwritable = "cannot replace the damaged " + path.string() + ": " + error;
      return out;
    }
    out.damage.push_back(path.string() + " is damaged (" + a.reason + "); moved it to " + moved.string() +
                         " and started with empty settings");
    // The only retry. If this attempt is not Ok either, whatever the cause, control falls through
    // to the unwritable result below.
    a = openForWriting(path, c, prepared, out.values, out.repairs);
  }
  if (a.outcome == Outcome::Ok) {
    // Each handle is exchanged for null as it is handed over, so the destructors of c and prepared
    // do not close what the SettingsFile now owns.
    out.file.reset(new SettingsFile(c.release(), std::exchange(prepared.upsert.stmt, nullptr), path));
    out.file->stamp_ = std::exchange(prepared.stamp.stmt, nullptr);
    return out;
  }
  if (a.reason.starts_with("unable to open") || a.reason.starts_with("the file is read-only"))
    if (std::string problem = accessProblem(path); !problem.empty()) a.reason = problem;
  out.unwritable = "cannot write " + path.string() + " (" + a.reason + ")";
  out.values.clear();
  if (readWhenUnwritable) {
    prepared.upsert.finalize();
    prepared.stamp.finalize();
    sqlite3_close_v2(c.release());
    std::vector<Misfit> misfits;
    // Nothing can be repaired in this mode, so misfits are reported as ignored and stay in the
    // file. A read that is not Ok yields no values, even if the file is merely damaged.
    if (readOnly(path, out.values, misfits, out.repairs).outcome != Outcome::Ok)
      out.values.clear();
    else if (!misfits.empty())
      out.repairs.push_back(path.string() + ": " + describeMisfits(misfits, false));
  }
  return out;
}

// Takes ownership of the connection and the statement. The path is examined after SQLite has
// opened the file, so a newly created one already has its device and inode numbers to remember.
SettingsFile::SettingsFile(sqlite3* db, sqlite3_stmt* upsert, fs::path path)
    : db_(db), upsert_(upsert), path_(std::move(path)) {
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
}

// Finalizing both statements first lets the close take effect at once.
SettingsFile::~SettingsFile() {
  sqlite3_finalize(stamp_);
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
}

// An open connection keeps writing to its old file after that file is deleted or another is
// renamed over it, so commits could succeed where the next start would not find them. A stat that
// fails for another reason also counts as lost.
bool SettingsFile::lostFromPath() const {
  struct stat st {};
  return stat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_;
}

bool SettingsFile::walAtPathIsOwn() const {
  struct stat st {};
  // The inode stays 0 until a commit has recorded one, so before that no -wal is claimed as this
  // file's own.
  return walInode_ != 0 && stat(withSuffix(path_, "-wal").c_str(), &st) == 0 && st.st_dev == walDevice_ &&
         st.st_ino == walInode_;
}

// Saves the whole map or none of it. An empty map still commits, with only the identity row
// changed. Another writer's lock is waited for up to the 2000 ms set at open.
bool SettingsFile::commit(const SettingMap& values, std::string& error) {
  int rc = query(db_, "BEGIN IMMEDIATE");
  for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
    const auto& [key, value] = *it;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* number = std::get_if<int>(&value)) {
      sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 3, *number);
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text(upsert_, 2, "string", -1, SQLITE_STATIC);
      sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    rc = sqlite3_step(upsert_);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_reset(upsert_);
  }
  // SQLITE_STATIC made the bindings point into the caller's map, so they are dropped before it can
  // go away.
  sqlite3_clear_bindings(upsert_);
  if (rc == SQLITE_OK) {
    // Part of the same transaction, so values do not reach the -wal without the identity row.
    rc = sqlite3_step(stamp_);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    sqlite3_reset(stamp_);
  }
  if (rc == SQLITE_OK) rc = query(db_, "COMMIT");
  if (rc == SQLITE_OK) {
    // Recorded after the COMMIT, when the -wal has been written; walAtPathIsOwn compares against
    // these numbers. If stat fails, the earlier ones remain.
    struct stat st {};
    if (stat(withSuffix(path_, "-wal").c_str(), &st) == 0) {
      walDevice_ = st.st_dev;
      walInode_ = st.st_ino;
    }
    return true;
  }
  // The message is taken first because ROLLBACK would replace it.
  error = describe(db_, rc);
  if (!sqlite3_get_autocommit(db_)) query(db_, "ROLLBACK");
  return false;
}

}  // namespace mz
