/*
 * Keeps a schema's rows in an SQLite database that is either in memory or the guard's file, and
 * moves them between the two as the file comes and goes. Reads go straight to the current
 * connection, while writes first call follow(), which checks that the path still names the file in
 * use. When it does not, the rows are copied to memory, the file at the path is opened and
 * migrated by prepare(), and moveInto() merges the rows into it. The connection is swapped only
 * after that has been committed, so a failed attempt leaves the rows in memory for the next one.
 */
#include "platform/store/store_tables.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/core/log.h"
#include "platform/store/packed_text.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_guard.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

constexpr TableColumn kVersionColumns[] = {{"name", "TEXT", "''"}, {"version", "INTEGER", "0"}};
// Described like a schema's own tables, so Migration::ensure makes and repairs it by the same
// rules. Its key is the schema's name, so several schemas can keep their versions in one file.
const TableSpec& versionsTable() {
  static const TableSpec t{"schema_versions", kVersionColumns, {"name"}, {}};
  return t;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string list;
  for (const std::string& p : parts) list += (list.empty() ? "" : ", ") + p;
  return list;
}

// The id comes first when there is one; moveTable relies on that when it reads column 0 as the id
// and cuts it off the list.
std::vector<std::string> columnNames(const TableSpec& t) {
  std::vector<std::string> names;
  if (t.rowId()) names.push_back("id");
  for (const TableColumn& c : t.columns) names.push_back(c.name);
  return names;
}

// The version table becomes CREATE TABLE schema_versions(name TEXT NOT NULL DEFAULT '', version
// INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(name)).
std::string createSql(const TableSpec& t, const std::string& name) {
  std::string sql = "CREATE TABLE " + name + "(" + (t.rowId() ? "id INTEGER PRIMARY KEY, " : "");
  for (const TableColumn& c : t.columns)
    sql += std::string(c.name) + " " + c.type + " NOT NULL DEFAULT " + c.fallback + ", ";
  if (t.rowId()) {
    // No key clause follows here, so the last comma and space must go.
    sql.resize(sql.size() - 2);
  } else {
    sql += "PRIMARY KEY(" + joined(t.key) + ")";
  }
  return sql + ")";
}

// Owns one prepared statement. When preparing fails s_ stays null, which step() and run() turn
// into false and sqlite3_finalize accepts.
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

// NULL reads as an empty string. The length is asked for after the text, since the conversion to
// text can change it.
std::string text(sqlite3_stmt* s, int i) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// A text as stored: packed bytes, or the plain text of an older version.
std::string unpacked(sqlite3_stmt* s, int i) {
  // The column's type tells the two forms apart: a blob is packed, everything else is read as
  // plain text. A blob that does not unpack reads as empty.
  if (sqlite3_column_type(s, i) != SQLITE_BLOB) return text(s, i);
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, i));
  return unpackText({bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, i))}).value_or("");
}

// An empty value is stored as plain empty text, which unpacked() reads back without unpacking. The
// packed bytes die with this function, so SQLite is told to copy them.
void bindPacked(sqlite3_stmt* s, int i, const std::string& value) {
  if (value.empty()) {
    sqlite3_bind_text(s, i, "", 0, SQLITE_STATIC);
    return;
  }
  const std::string packed = packText(value);
  sqlite3_bind_blob(s, i, packed.data(), static_cast<int>(packed.size()), SQLITE_TRANSIENT);
}

// Device and inode together tell whether a path still names the same file, even when a new one has
// taken its name.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// Nothing when the path cannot be read; that compares unequal to every FileId, so a deleted file
// counts as a changed one.
std::optional<FileId> fileAt(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// Makes a connection's tables those of this version, reading what they really hold.
class Migration {
 public:
  explicit Migration(sqlite3* db) : db_(db) {}

  // Only the first error is kept, as later ones may merely follow from it. An empty why() after a
  // failure means that a statement run outside exec() failed.
  bool exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (why_.empty()) why_ = sqlite3_errmsg(db_);
    return false;
  }
  const std::string& why() const { return why_; }
  std::vector<std::string>& repairs() { return repairs_; }

  // The version the file says the schema NAME is of; 0 when it says nothing usable.
  int storedVersion(const std::string& name) {
    // This runs before the version table is sure to exist: without it the statement does not
    // prepare and the answer is 0, as for a missing row or a version stored as text.
    Stmt s(db_, "SELECT version FROM schema_versions WHERE name = ?1 AND typeof(version) = 'integer'");
    sqlite3_bind_text(s.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    return s.step() ? sqlite3_column_int(s.get(), 0) : 0;
  }

  // A missing table is made; one that lacks columns of ours gains them; one that cannot take our
  // rows (another key, a column of its own that must be given) is rebuilt in place with its rows.
  bool ensure(const TableSpec& t) {
    std::string kind;
    {
      // SQLite's names ignore case, so the lookup does too. The inner block ends the statement
      // before the DROP below, which an unfinished read would block.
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
    // What the table really has, by column name. Found::key is the column's place in the primary
    // key counted from 1, or 0 outside it; required marks NOT NULL without a default.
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
    // The map runs in name order, so the key is put together by place: b at 1 and a at 2 give (b,
    // a), which does not match a wanted (a, b). A column placed beyond the wanted size is only
    // counted, and the count then differs.
    std::vector<std::string> key(t.key.size());
    int keyColumns = 0;
    for (const auto& [name, f] : found) {
      if (f.key > 0) {
        ++keyColumns;
        if (f.key <= static_cast<int>(key.size())) key[f.key - 1] = name;
      }
      bool ours = t.rowId() && name == "id";
      for (const TableColumn& c : t.columns) ours = ours || name == c.name;
      // Our inserts do not name a foreign column, so one that must be given a value would make
      // them all fail.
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
    // Old ids are kept only where id led the old primary key; otherwise the rebuilt table numbers
    // the rows anew.
    if (!wrong.empty()) return rebuild(t, found.count("id") && found["id"].key == 1, wrong, found);

    // SQLite adds a NOT NULL column to a table with rows only if its default is not NULL; the
    // fallback also fills the rows already there.
    for (const TableColumn& c : t.columns)
      if (!found.count(c.name)) {
        if (!exec("ALTER TABLE " + std::string(t.name) + " ADD COLUMN " + c.name + " " + c.type +
                  " NOT NULL DEFAULT " + c.fallback))
          return false;
      }
    return true;
  }

 private:
  template <typename Found>
  bool rebuild(const TableSpec& t, bool keepIds, const std::string& wrong,
               const std::map<std::string, Found>& found) {
    // Fills a new table beside the old one, drops the old one and takes over its name. prepare()
    // has a transaction open around this, so a failure at any step is rolled back and the old
    // table stays. A leftover scratch table is dropped first.
    const std::string scratch = std::string(t.name) + "_rebuilt";
    std::string into, from;
    if (t.rowId() && keepIds) into = from = "id";
    for (const TableColumn& c : t.columns) {
      // Columns the old table lacks are left out and get their default.
      if (!found.count(c.name)) continue;
      into += (into.empty() ? "" : ", ") + std::string(c.name);
      // The new columns refuse NULL, so an old NULL becomes the fallback. Of rows that clash under
      // the new key, OR IGNORE below keeps the first one copied.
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

// A value that is neither a number nor one of the two texts is bound as NULL. Texts are copied, so
// the value need not outlive the call.
void bindValue(sqlite3_stmt* s, int i, const StoreValue& value) {
  if (std::holds_alternative<long long>(value))
    sqlite3_bind_int64(s, i, std::get<long long>(value));
  else if (std::holds_alternative<std::string>(value))
    sqlite3_bind_text(s, i, std::get<std::string>(value).c_str(), -1, SQLITE_TRANSIENT);
  else if (std::holds_alternative<PackedText>(value))
    bindPacked(s, i, std::get<PackedText>(value).text);
  else
    sqlite3_bind_null(s, i);
}

// Values go to the placeholders in order, the first to ?1. False for a statement that did not
// prepare, so callers stop before running it.
bool bindAll(sqlite3_stmt* s, std::initializer_list<StoreValue> values) {
  if (!s) return false;
  int i = 1;
  for (const StoreValue& v : values) bindValue(s, i++, v);
  return true;
}

// A query that fails to prepare gives no rows, just like one that finds none.
std::vector<StoreRow> selectIn(sqlite3* db, const std::string& sql,
                               std::initializer_list<StoreValue> values) {
  Stmt s(db, sql);
  std::vector<StoreRow> rows;
  if (!bindAll(s.get(), values)) return rows;
  while (s.step()) {
    std::vector<StoreRow::Column> columns(static_cast<size_t>(sqlite3_column_count(s.get())));
    for (size_t i = 0; i < columns.size(); ++i) {
      const int at = static_cast<int>(i);
      // Each value is offered in both forms: a stored 42 has the text "42" and the integer 42,
      // while NULL sets no text and has the integer 0.
      if (sqlite3_column_type(s.get(), at) != SQLITE_NULL) columns[i].text = unpacked(s.get(), at);
      columns[i].integer = sqlite3_column_int64(s.get(), at);
    }
    rows.emplace_back(std::move(columns));
  }
  return rows;
}

// Lends a connection to the statements of write() and of a schema's upgrade. It leaves BEGIN and
// COMMIT to them, so that a false result can undo the whole group.
class Writer : public TableWriter {
 public:
  explicit Writer(sqlite3* db) : db_(db) {}
  bool run(const std::string& sql, std::initializer_list<StoreValue> values) override {
    Stmt s(db_, sql);
    return bindAll(s.get(), values) && s.run();
  }
  std::vector<StoreRow> select(const std::string& sql, std::initializer_list<StoreValue> values) override {
    return selectIn(db_, sql, values);
  }
  long long lastId() const override { return sqlite3_last_insert_rowid(db_); }

 private:
  sqlite3* db_;
};

// Every statement binds its values; no text from a row ever becomes SQL.
class SqliteTables : public StoreTables {
 public:
  // The rows start in memory; follow() moves them into the guard's file when it can be written.
  SqliteTables(TableSchema schema, std::shared_ptr<StoreGuard> guard, Log* log)
      : schema_(std::move(schema)), guard_(std::move(guard)), log_(log) {
    // Opened before the guard is asked, so there are tables to read and write even when the file
    // is refused, too new or not writable yet.
    sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::vector<std::string> repairs;
    prepare(db_, repairs);
    if (!guard_) return;
    if (guard_->refused()) {
      say(Log::Level::Error, guard_->file().string() + " is not written this session (" + guard_->problem() +
                                 "); " + schema_.name + " are kept for this session only");
      return;
    }
    guard_->setFollow([this] { follow(); });
    follow();
  }

  // The guard is shared and may outlive this object, so the function that holds this is taken back
  // first. The last follow() then gives rows still in memory one more chance, and sets unsaved_ to
  // 0 if it succeeds.
  ~SqliteTables() override {
    if (guard_) {
      guard_->setFollow({});
      follow();
      if (unsaved_ > 0)
        say(Log::Level::Error, std::to_string(unsaved_) + " " + schema_.unsavedRows +
                                   " could not be saved to " + guard_->file().string());
    }
    sqlite3_close(db_);
  }

  std::vector<StoreRow> select(const std::string& sql,
                               std::initializer_list<StoreValue> values) const override {
    return selectIn(db_, sql, values);
  }

  bool write(const std::function<bool(TableWriter&)>& statements, bool counted) override {
    // Done before the transaction opens, since it may replace db_, and the writer below must get
    // the connection that is current afterwards.
    follow();
    const bool began = exec("BEGIN IMMEDIATE");
    Writer writer(db_);
    if (!statements(writer) || (began && !exec("COMMIT"))) {
      // The message is copied into the argument before failed() rolls back, which would replace
      // it.
      failed(sqlite3_errmsg(db_));
      return false;
    }
    if (counted && guard_ && !inFile_) ++unsaved_;  // tables in memory by design lose nothing
    return true;
  }

  // The id now names the new row itself. If an older row 3 had moved to 8, idNow(3) would
  // otherwise still answer 8.
  void rowAdded(long long id) override { movedIds_.erase(id); }

  // Callers may still hold an id from before a move: a row that was 3 in memory and became 8 in
  // the file is found as 8. An id that did not move comes back unchanged.
  long long idNow(long long id) const override {
    const auto moved = movedIds_.find(id);
    return moved == movedIds_.end() ? id : moved->second;
  }

  // The count is read after follow(), which may just have saved the rows.
  int unsaved() override {
    follow();
    return unsaved_;
  }

  // Where the rows live: the file at the guard's path while it is the one they were written to,
  // else (deleted, replaced, not writable yet) memory, from which they move into the file at the
  // path as soon as it can take them.
  void follow() {
    if (!guard_ || guard_->refused() || newer_) return;
    // The usual case costs a single stat.
    if (inFile_ && fileAt(guard_->file()) == file_) return;
    if (inFile_) {
      say(Log::Level::Info, guard_->file().string() +
                                " was deleted or replaced while the game ran; writing the " + schema_.name +
                                " to the new file there");
      // The lost file is let go before anything opens the path anew, kept in memory meanwhile;
      // its -wal, named after the path, is never deleted by name, as it may be the new file's by then.
      sqlite3* memory = nullptr;
      sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      // The open connection still reaches the old file's pages after its name is gone, so the
      // whole database can be copied from it; -1 copies all pages in one step.
      if (sqlite3_backup* copy = sqlite3_backup_init(memory, "main", db_, "main")) {
        sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
      }
      // Closing the last connection normally deletes the -wal; with this set SQLite leaves it in
      // place.
      int persist = 1;
      sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
      sqlite3_close(db_);
      db_ = memory;
      // Cleared before the new file is tried: if that fails, the next call goes straight to
      // opening the path, and counted writes add to unsaved_ meanwhile.
      inFile_ = false;
    }
    // The settings go first: they check the file (a damaged one, a -wal of another) and write
    // their whole record to a new one; the tables only open a file they made.
    guard_->makeFileAtPath();
    sqlite3* fresh = nullptr;
    std::string why;
    // Where the settings make the file, SQLite may not create one itself, so the open fails if
    // they made none. Without them it is created here.
    if (sqlite3_open_v2(guard_->file().c_str(), &fresh,
                        SQLITE_OPEN_READWRITE | (guard_->makesFile() ? 0 : SQLITE_OPEN_CREATE),
                        nullptr) != SQLITE_OK) {
      why = fresh ? sqlite3_errmsg(fresh) : "cannot open";
    } else {
      // Waits up to two seconds for another connection's lock before giving up.
      sqlite3_busy_timeout(fresh, 2000);
      std::vector<std::string> repairs;
      why = prepare(fresh, repairs);
      for (const std::string& repair : repairs)
        say(Log::Level::Error, guard_->file().string() + ": " + repair);
      // The rows can only move once prepare() has given the file its tables and columns.
      if (why.empty()) why = moveInto(fresh);
    }
    // Looked up again after the commit: if the path names nothing by now, the rows went into a
    // file nobody can find, and the attempt counts as failed. db_ is still the copy in memory
    // then, so the rows remain.
    const std::optional<FileId> at = fileAt(guard_->file());
    if (!why.empty() || !at) {
      sqlite3_close(fresh);
      if (why.empty()) why = "the file is gone";
      failed(why);
      return;
    }
    // The file holds the rows now, so the memory copy can go and nothing counts as unsaved any
    // longer.
    sqlite3_close(db_);
    db_ = fresh;
    file_ = *at;
    inFile_ = true;
    unsaved_ = 0;
    if (!problem_.empty()) say(Log::Level::Info, "saving to " + guard_->file().string() + " works again");
    problem_.clear();
    guard_->setProblem(StoreGuard::Part::Runs, {});
  }

 private:
  // Creates or migrates the tables; an error text when the file cannot hold them.
  std::string prepare(sqlite3* db, std::vector<std::string>& repairs) {
    // Everything up to COMMIT is one transaction, so a file that cannot be migrated is left as it
    // was. The order matters: tables before the indexes on them, and the upgrade after the columns
    // it may use exist.
    Migration m(db);
    if (!m.exec("BEGIN IMMEDIATE")) return m.why();
    const int stored = m.storedVersion(schema_.name);
    // With version 5 in the file and 4 in the game nothing is changed, and newer_ makes follow()
    // return early from then on.
    if (stored > schema_.version) {
      m.exec("ROLLBACK");
      newer_ = true;
      return "the " + schema_.name + " table is of a newer version (" + std::to_string(stored) +
             ") than this game knows";
    }
    bool ok = m.ensure(versionsTable());
    for (const TableSpec& t : schema_.tables) ok = ok && m.ensure(t);
    for (const std::string& index : schema_.indexes) ok = ok && m.exec(index);
    // Prepared only after ensure() made the version table, as a statement naming a missing table
    // does not prepare.
    Stmt version(db, "INSERT OR REPLACE INTO schema_versions(name, version) VALUES(?1, ?2)");
    ok = ok && bindAll(version.get(), {schema_.name, static_cast<long long>(schema_.version)}) &&
         version.run();
    Writer writer(db);
    // The upgrade also runs on new tables, with 0 as the stored version. If it returns false, the
    // new version number is rolled back with the rest.
    ok = ok && (stored >= schema_.version || !schema_.upgrade || schema_.upgrade(writer, stored)) &&
         m.exec("COMMIT");
    if (!ok) {
      // Read before the ROLLBACK, which would replace SQLite's message.
      const std::string why = m.why().empty() ? sqlite3_errmsg(db) : m.why();
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return why;
    }
    repairs = std::move(m.repairs());
    // Has to wait for the COMMIT, because VACUUM cannot run inside a transaction.
    if (stored < schema_.compactBelow) compact(db);
    return {};
  }

  // After an upgrade that emptied much of an older file, give its free pages back once.
  static void compact(sqlite3* db) {
    bool mostlyFree = false;
    {
      // More than half must be free: 60 of 100 pages qualify, 50 do not. The block ends both
      // statements first, since VACUUM fails while another one is unfinished.
      Stmt free(db, "PRAGMA freelist_count"), all(db, "PRAGMA page_count");
      mostlyFree = free.step() && all.step() &&
                   sqlite3_column_int64(free.get(), 0) * 2 > sqlite3_column_int64(all.get(), 0);
    }
    if (mostlyFree) sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
  }

  // Copies the rows held now into FRESH, the file at the path. A file that already has rows
  // (one put back from a copy) gets only those it lacks (see TableSpec::sameRow).
  std::string moveInto(sqlite3* fresh) {
    // All tables move in one transaction, and movedIds_ changes only after its COMMIT. A failed
    // move leaves both the file and the ids as they were, and can be tried again.
    Migration m(fresh);
    std::map<long long, long long> moved;
    if (!m.exec("BEGIN IMMEDIATE")) return m.why();
    bool ok = true;
    for (const TableSpec& t : schema_.tables) ok = ok && moveTable(t, fresh, moved);
    if (!ok || !m.exec("COMMIT")) {
      const std::string why = m.why().empty() ? sqlite3_errmsg(fresh) : m.why();
      sqlite3_exec(fresh, "ROLLBACK", nullptr, nullptr, nullptr);
      return why;
    }
    movedIds_ = std::move(moved);
    return {};
  }

  bool moveTable(const TableSpec& t, sqlite3* fresh, std::map<long long, long long>& moved) {
    const std::vector<std::string> names = columnNames(t);
    const std::string columns = joined(names);
    std::string places;
    for (size_t i = 0; i < names.size(); ++i) places += i ? ", ?" : "?";
    Stmt rows(db_, "SELECT " + columns + " FROM " + t.name + (t.rowId() ? " ORDER BY id" : ""));
    // Where the key identifies a row, OR IGNORE is enough: a row already in the file wins over the
    // one held here.
    if (!t.rowId()) {
      Stmt insert(
          fresh, "INSERT OR IGNORE INTO " + std::string(t.name) + "(" + columns + ") VALUES(" + places + ")");
      bool ok = rows.ok() && insert.ok();
      while (ok && rows.step()) {
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
          sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(rows.get(), i));
        ok = sqlite3_step(insert.get()) == SQLITE_DONE;
        // A statement must be reset before it can take the next row's values.
        sqlite3_reset(insert.get());
      }
      return ok;
    }
    Stmt existing(fresh, "SELECT COUNT(*) FROM " + std::string(t.name));
    // Decided once, before any insert. An empty table takes the rows with their ids; in one with
    // rows those ids may be taken, so the moved rows get new ones.
    const bool empty = existing.step() && sqlite3_column_int64(existing.get(), 0) == 0;
    Stmt insertWithId(fresh,
                      "INSERT INTO " + std::string(t.name) + "(" + columns + ") VALUES(" + places + ")");
    // Cuts the id off both lists: "id, a, b" becomes "a, b" and "?, ?, ?" becomes "?, ?".
    Stmt insert(fresh, "INSERT INTO " + std::string(t.name) + "(" + columns.substr(4) + ") VALUES(" +
                           places.substr(3) + ")");
    std::string sameSql = "SELECT id FROM " + std::string(t.name) + " WHERE ";
    std::vector<int> sameBy;  // the row's columns the same row is told by
    for (const std::string& c : t.sameRow) {
      const int at = static_cast<int>(std::find(names.begin(), names.end(), c) - names.begin());
      // For sameRow (a, b) the condition reads a = ?1 AND b = ?2. With no such columns the
      // statement stays unfinished and is never used.
      sameSql += (sameBy.empty() ? "" : " AND ") + c + " = ?" + std::to_string(sameBy.size() + 1);
      sameBy.push_back(at);
    }
    Stmt same(fresh, sameSql);
    bool ok = rows.ok() && insertWithId.ok() && insert.ok() && (empty || sameBy.empty() || same.ok());
    while (ok && rows.step()) {
      const long long id = sqlite3_column_int64(rows.get(), 0);
      if (!empty && !sameBy.empty()) {
        for (size_t i = 0; i < sameBy.size(); ++i)
          sqlite3_bind_value(same.get(), static_cast<int>(i + 1),
                             sqlite3_column_value(rows.get(), sameBy[i]));
        // The file already has this row, so it is not added again; its old id is pointed at the
        // one found.
        const bool there = same.step();
        if (there) moved[id] = sqlite3_column_int64(same.get(), 0);
        sqlite3_reset(same.get());
        if (there) continue;
      }
      sqlite3_stmt* into = empty ? insertWithId.get() : insert.get();
      // Without the id, column 1 goes to the first placeholder, hence the shift by first.
      const int first = empty ? 0 : 1;
      for (int i = first; i < static_cast<int>(names.size()); ++i)
        sqlite3_bind_value(into, i + 1 - first, sqlite3_column_value(rows.get(), i));
      ok = sqlite3_step(into) == SQLITE_DONE;
      if (!empty) moved[id] = sqlite3_last_insert_rowid(fresh);
      sqlite3_reset(into);
    }
    return ok;
  }

  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // A write that failed: the rows stay where they are (a rolled-back write is lost, and said so).
  void failed(const std::string& why) {
    // Autocommit is off only while a transaction is open, which covers statements that failed as
    // well as a COMMIT that did. After a failed follow() there is none on db_, and nothing is
    // rolled back.
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    if (!guard_) return;
    const std::string text =
        "cannot save " + schema_.name + " to " + guard_->file().string() + " (" + why + ")";
    // follow() tries again on each write, so the same failure is logged once and only a new reason
    // is logged again.
    if (text != problem_)
      say(Log::Level::Error,
          text + (newer_
                      ? "; " + schema_.name + " are kept for this session only"
                      : "; " + schema_.name + " are kept in memory and saved once the file can take them"));
    problem_ = text;
    guard_->setProblem(StoreGuard::Part::Runs, text);
  }

  void say(Log::Level level, const std::string& line) {
    if (!log_) return;
    if (level == Log::Level::Error)
      log_->error(schema_.name + ": " + line);
    else
      log_->info(schema_.name + ": " + line);
  }

  const TableSchema schema_;
  // Owned here and closed in the destructor; the memory database or the file, as inFile_ tells.
  sqlite3* db_ = nullptr;
  const std::shared_ptr<StoreGuard> guard_;  // null: in memory only
  Log* log_;
  bool inFile_ = false;
  bool newer_ = false;  // the file's schema is of a newer version: never written
  // Meaningful only while inFile_ is set.
  FileId file_;
  int unsaved_ = 0;  // counted writes made while they could not reach the file
  // The failure last reported; empty while saving works.
  std::string problem_;
  std::map<long long, long long> movedIds_;  // ids of rows that took new ones in a replaced file
};

}  // namespace

// Without a guard follow() returns at once, and without a log say() is silent.
std::unique_ptr<StoreTables> StoreTables::inMemory(TableSchema schema) {
  return std::make_unique<SqliteTables>(std::move(schema), nullptr, nullptr);
}

std::unique_ptr<StoreTables> StoreTables::open(SettingsStore& settings, TableSchema schema, Log& log) {
  // Sharing the settings' guard makes a refusal count for both, and lets follow() have the
  // settings make the file first.
  return std::make_unique<SqliteTables>(std::move(schema), settings.guard(), &log);
}

std::unique_ptr<StoreTables> StoreTables::open(const fs::path& dir, TableSchema schema, Log& log) {
  // This guard is given no function that makes the file, so follow() lets SQLite create it.
  auto guard = std::make_shared<StoreGuard>(dir / "settings.db");
  struct stat st {};
  // lstat looks at the link itself, where stat would look at its target. A file that does not
  // exist yet is not refused.
  if (::lstat(guard->file().c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    guard->refuse(guard->file().string() + " is a symbolic link");
  return std::make_unique<SqliteTables>(std::move(schema), std::move(guard), &log);
}

}  // namespace mz
