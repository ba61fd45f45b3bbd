#pragma once
// Tables of a game area's own in the settings store's file, beside and apart from the settings.
// The area declares them as a schema (its tables' columns and keys, its indexes, its version
// and what rows of an older version need) and reads and writes rows through statements whose
// every value is bound, never written into the SQL. SQLite stays in this room.
//
// Compatibility: a schema's version is kept in "schema_versions" under the schema's name. When
// the file opens, the tables are made to have the columns this version uses: a missing table is
// made, one that lacks columns gains them (a later version adds its columns at the end, each
// with a fallback), one that cannot take the rows (another key, a column of its own that must
// be given) is rebuilt in place with its rows, and then the schema's upgrade runs on rows of an
// older version. A file whose schema is newer than this game knows is never written: its rows
// are kept in memory for the session.
//
// The tables share the settings store's guard: a file the settings refuse is never written for
// them either; while the file cannot be written they live in memory and are written once it can;
// when the file is deleted or replaced while the game runs, what they hold is written to the new
// file at the path.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace mz {

class Log;
class SettingsStore;
class StoreGuard;

// A column: its name, its SQL type and what a row that lacks it holds (an SQL literal).
struct TableColumn {
  const char* name;
  const char* type;
  const char* fallback;
};

struct TableSpec {
  const char* name;
  std::span<const TableColumn> columns;
  std::vector<std::string> key;  // {"id"}: an integer row id before the columns
  // Moving rows into a file that already has some (one put back from a copy): a row with an id
  // is the same as one there when these columns are equal; a keyed row is kept when its key is new.
  std::vector<std::string> sameRow;
  bool rowId() const { return key.size() == 1 && key[0] == "id"; }
};

// A value bound to a statement. Packed text is stored zlib-packed as a blob; reading a blob
// gives the text back, and plain text stored by an older version reads as it is.
struct PackedText {
  std::string text;
};
using StoreValue = std::variant<std::nullptr_t, long long, std::string, PackedText>;

// One row read: each column as text (a packed one unpacked) and as an integer.
class StoreRow {
 public:
  struct Column {
    std::optional<std::string> text;  // none: NULL
    long long integer = 0;
  };
  explicit StoreRow(std::vector<Column> columns) : columns_(std::move(columns)) {}
  bool isNull(std::size_t i) const { return !columns_.at(i).text; }
  long long integer(std::size_t i) const { return columns_.at(i).integer; }
  std::string text(std::size_t i) const { return columns_.at(i).text.value_or(""); }

 private:
  std::vector<Column> columns_;
};

// Statements inside one transaction (a write, or the upgrade of older rows).
class TableWriter {
 public:
  virtual ~TableWriter() = default;
  virtual bool run(const std::string& sql, std::initializer_list<StoreValue> values = {}) = 0;
  virtual std::vector<StoreRow> select(const std::string& sql,
                                       std::initializer_list<StoreValue> values = {}) = 0;
  // The row id of the last row inserted.
  virtual long long lastId() const = 0;
};

struct TableSchema {
  std::string name;  // its row in schema_versions, and how the log names it ("runs")
  int version = 1;
  std::vector<TableSpec> tables;
  std::vector<std::string> indexes;  // "CREATE INDEX IF NOT EXISTS …"
  // Brings the rows of an older version (`stored`; 0 where the schema is new, its tables empty)
  // up to this one, in the transaction that opens the file; false undoes the opening.
  std::function<bool(TableWriter&, int stored)> upgrade;
  // After an upgrade from a version below this one, the file gives back its free pages once.
  int compactBelow = 0;
  std::string unsavedRows = "rows";  // what the log calls rows a count of which could not be saved
};

class StoreTables {
 public:
  // The tables in the file of SETTINGS, under its guard. LOG outlives the tables.
  static std::unique_ptr<StoreTables> open(SettingsStore& settings, TableSchema schema, Log& log);
  // DIR/settings.db on its own, with no settings store beside it (tools, tests).
  static std::unique_ptr<StoreTables> open(const std::filesystem::path& dir, TableSchema schema, Log& log);
  static std::unique_ptr<StoreTables> inMemory(TableSchema schema);
  virtual ~StoreTables() = default;

  virtual std::vector<StoreRow> select(const std::string& sql,
                                       std::initializer_list<StoreValue> values = {}) const = 0;
  // Runs `statements` in one short transaction in the file (or in memory while the file cannot
  // take it); false, with everything undone and the log told why, when one fails. A counted
  // write made while the rows cannot reach the file is one of unsaved().
  virtual bool write(const std::function<bool(TableWriter&)>& statements, bool counted = false) = 0;
  // The id a row had when it was written, now: rows moved into a replaced file may get new ones.
  virtual long long idNow(long long id) const = 0;
  // A row added since keeps the id it was given, whatever an older row's was.
  virtual void rowAdded(long long id) = 0;
  // Writes what is held in memory if the file can take it now; the counted writes of this
  // session still not saved (what quitting now loses).
  virtual int unsaved() = 0;
};

}  // namespace mz
