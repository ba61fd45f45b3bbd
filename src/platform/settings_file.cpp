/*
 * Opens, reads and writes the settings database through SQLite. SettingsFile::open tries
 * openForWriting, which checks the file and loads its rows; a damaged file is renamed by moveAside
 * and the opening is tried once more, and a file that still cannot be written may be read by
 * readOnly. The helpers answer with an Attempt, whose outcome picks the path that follows.
 * Connection and Statement own the SQLite handles until open() passes them to a SettingsFile,
 * whose commit() runs the prepared upsert for each value.
 */
#include "platform/settings_file.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

namespace mz {

namespace fs = std::filesystem;

namespace {

// Why a file could not be used: a damaged file is moved aside, an unavailable one (no
// permission, full disk, I/O error) is left alone and tried again later.
enum class Outcome { Ok, Damaged, Unavailable };

struct Attempt {
  Outcome outcome = Outcome::Ok;
  std::string reason;
};

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
  sqlite3* release() { return std::exchange(db, nullptr); }
};

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Adds the system error to SQLite's message, as in "unable to open database file: Permission
// denied". The message stays in front because open() tests how the reason starts.
std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int error = db ? sqlite3_system_errno(db) : 0) text += std::string(": ") + std::strerror(error);
  return text;
}

Attempt failure(sqlite3* db, int rc) {
  // Extended codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 & 0xff
  // is 10, SQLITE_IOERR, so it is Unavailable. Damaged makes open() rename the file, so codes not
  // listed here leave it in place.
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
    rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Attempt checkIntegrity(sqlite3* db) {
  std::vector<std::string> report;
  if (int rc = query(db, "PRAGMA quick_check(1)", &report)) return failure(db, rc);
  if (report.size() == 1 && report[0] == "ok") return {};
  std::string first = report.empty() ? std::string("no answer") : report[0];
  // From "*** in database main ***\nPage 3: ..." the heading goes and "Page 3: ..." is reported.
  // Without a line break find() gives npos, npos + 1 wraps to 0 and nothing is erased.
  if (first.starts_with("*** ")) first.erase(0, first.find('\n') + 1);  // "*** in database main ***"
  return {Outcome::Damaged, "integrity check: " + first.substr(0, first.find('\n'))};
}

// Rows of an unknown type or an out-of-range integer are skipped, not trusted.
Attempt readValues(sqlite3* db, SettingMap& values) {
  std::vector<std::string> tables;
  if (int rc = query(db, "SELECT name FROM sqlite_master WHERE type='table' AND name='settings'",
                     &tables))
    return failure(db, rc);
  // A file without the table is an empty store, not a damaged one; selecting from it would fail
  // with SQLITE_ERROR, which failure() calls Damaged. openForWriting creates the table first, so
  // this case is met through readOnly.
  if (tables.empty()) return {};

  Statement s;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc);
  // Collected apart and moved to the caller only after the last row, so a read that breaks off
  // leaves values as it was.
  SettingMap read;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
    if (!key || !type) continue;
    // The type column and the stored type must agree: "int" with the text '54' is skipped. 2^40 is
    // stored as an integer but fails the range test below, so it leaves no entry.
    if (std::strcmp(type, "int") == 0 && sqlite3_column_type(s.stmt, 2) == SQLITE_INTEGER) {
      const sqlite3_int64 number = sqlite3_column_int64(s.stmt, 2);
      if (number >= INT_MIN && number <= INT_MAX) read[key] = static_cast<int>(number);
    } else if (std::strcmp(type, "string") == 0 && sqlite3_column_type(s.stmt, 2) != SQLITE_NULL) {
      // The text is fetched before its length, since fetching may convert the value: the integer 7
      // under "string" becomes "7" with length 1.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 2));
      read[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(s.stmt, 2)));
    }
  }
  if (rc != SQLITE_DONE) return failure(db, rc);
  values = std::move(read);
  return {};
}

constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// SQLite says only "unable to open database file"; the folder and file permissions say why.
std::string accessProblem(const fs::path& path) {
  // The effective ids are tested, as they decide what this process may open. The folder must be
  // writable too, because SQLite creates the -wal and -shm beside the file. An absent file is no
  // obstacle, as it would be created.
  const fs::path dir = path.parent_path();
  if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return errno == ENOENT ? "the folder " + dir.string() + " does not exist and cannot be made"
                           : "the folder " + dir.string() + " is not writable: " + std::strerror(errno);
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    return std::string("the file is not writable: ") + std::strerror(errno);
  return {};
}

Attempt openForWriting(const fs::path& path, Connection& c, Statement& upsert, SettingMap& values) {
  int rc = sqlite3_open_v2(path.c_str(), &c.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return {Outcome::Unavailable, describe(c.db, rc)};
  sqlite3_extended_result_codes(c.db, 1);
  if (sqlite3_db_readonly(c.db, "main") == 1)
    return {Outcome::Unavailable, "the file is read-only"};
  sqlite3_busy_timeout(c.db, 2000);

  std::vector<std::string> mode;
  if ((rc = query(c.db, "PRAGMA journal_mode=WAL", &mode))) return failure(c.db, rc);
  if (mode.empty() || mode[0] != "wal")
    return {Outcome::Unavailable, "write-ahead logging is unavailable (journal mode " +
                                      (mode.empty() ? std::string("unknown") : mode[0]) + ")"};
  if ((rc = query(c.db, "PRAGMA synchronous=FULL"))) return failure(c.db, rc);
  if (Attempt a = checkIntegrity(c.db); a.outcome != Outcome::Ok) return a;
  // The value column has no declared type, so SQLite keeps what commit() binds: an int stays an
  // integer and the string "54" stays text, which readValues relies on.
  if ((rc = query(c.db,
                  "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)")))
    return failure(c.db, rc);
  if (Attempt a = readValues(c.db, values); a.outcome != Outcome::Ok) return a;
  if ((rc = sqlite3_prepare_v3(c.db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert.stmt, nullptr)))
    return failure(c.db, rc);
  return {};
}

std::string uriEscaped(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Characters such as '?', '#' and '%' have a meaning in a URI and would cut or change the path:
  // "a b?" becomes "a%20b%3F". The unsigned type keeps bytes above 127 valid for isalnum and for
  // the index into kHex.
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

// Reads a file that cannot be written. A WAL file in a folder where the -shm cannot be made
// is only readable as immutable, which is fine for a file nobody can change.
Attempt readOnly(const fs::path& path, SettingMap& values) {
  Attempt last;
  for (const std::string& uri : {"file:" + uriEscaped(path.string()) + "?mode=ro",
                                 "file:" + uriEscaped(path.string()) + "?immutable=1"}) {
    Connection c;
    int rc = sqlite3_open_v2(uri.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
      last = {Outcome::Unavailable, describe(c.db, rc)};
      continue;
    }
    last = checkIntegrity(c.db);
    if (last.outcome == Outcome::Ok) last = readValues(c.db, values);
    // Ok and Damaged are final; only Unavailable goes on to the immutable URI. readValues fills
    // values only on success, so a failed first try leaves nothing behind.
    if (last.outcome != Outcome::Unavailable) return last;
  }
  return last;
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Renames the file and its companions to settings.db.corrupt-<time>…; returns the new name,
// or an empty path with `error` set.
fs::path moveAside(const fs::path& path, std::string& error) {
  std::string target = path.string() + ".corrupt-" + timestamp();
  std::error_code ec;
  // Two moves within one second would share a name, and rename replaces an existing file, so a
  // taken name gets "-2", then "-3".
  for (int n = 2; fs::exists(target, ec); ++n) target = path.string() + ".corrupt-" + timestamp() + "-" + std::to_string(n);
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

}  // namespace

SettingsFile::Opened SettingsFile::open(const fs::path& path, bool readWhenUnwritable) {
  Opened out;
  Connection c;
  Statement upsert;
  Attempt a = openForWriting(path, c, upsert, out.values);
  if (a.outcome == Outcome::Damaged) {
    // The statement goes before the connection: sqlite3_close_v2 keeps a connection open while it
    // has statements, and the file would still be in use during the rename.
    sqlite3_finalize(std::exchange(upsert.stmt, nullptr));
    sqlite3_close_v2(c.release());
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
    // A second failure, even Damaged, falls through to the unwritable case below, so one call
    // moves the file aside at most once.
    a = openForWriting(path, c, upsert, out.values);
  }
  if (a.outcome == Outcome::Ok) {
    out.file.reset(new SettingsFile(c.release(), std::exchange(upsert.stmt, nullptr)));
    return out;
  }
  if (a.reason.starts_with("unable to open") || a.reason.starts_with("the file is read-only"))
    if (std::string problem = accessProblem(path); !problem.empty()) a.reason = problem;
  out.unwritable = "cannot write " + path.string() + " (" + a.reason + ")";
  out.values.clear();
  if (readWhenUnwritable) {
    sqlite3_finalize(std::exchange(upsert.stmt, nullptr));
    sqlite3_close_v2(c.release());
    if (readOnly(path, out.values).outcome != Outcome::Ok) out.values.clear();
  }
  return out;
}

SettingsFile::~SettingsFile() {
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
}

bool SettingsFile::commit(const SettingMap& values, std::string& error) {
  // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here, before a row is
  // written.
  int rc = query(db_, "BEGIN IMMEDIATE");
  for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
    const auto& [key, value] = *it;
    // With SQLITE_STATIC SQLite keeps the pointer and makes no copy, so the strings in values must
    // stay unchanged until the step is done.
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
  // Drops the pointers into values, which the caller may free after the return.
  sqlite3_clear_bindings(upsert_);
  if (rc == SQLITE_OK) rc = query(db_, "COMMIT");
  if (rc == SQLITE_OK) return true;
  // The message is taken before ROLLBACK, which would replace it.
  error = describe(db_, rc);
  // Autocommit is on when no transaction is open, as after a failed BEGIN or an error on which
  // SQLite rolled back by itself; a ROLLBACK would then fail.
  if (!sqlite3_get_autocommit(db_)) query(db_, "ROLLBACK");
  return false;
}

}  // namespace mz
