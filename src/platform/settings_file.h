#pragma once
// DIR/settings.db through SQLite, for the settings store only: one table
// settings(key TEXT PRIMARY KEY, type, value) in WAL mode with synchronous=FULL, so a commit
// that returned survives a crash or power loss and a cut-off one leaves the previous state.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace mz {

using SettingValue = std::variant<int, std::string>;
using SettingMap = std::map<std::string, SettingValue, std::less<>>;

class SettingsFile {
 public:
  struct Opened {
    std::unique_ptr<SettingsFile> file;  // null when the file cannot be written now
    SettingMap values;                   // what the file holds, as far as it could be read
    std::vector<std::string> damage;     // a damaged file found and moved aside (or not)
    std::string unwritable;              // why `file` is null
  };

  // Opens the file for writing and reads it. A damaged file (not a database, corrupt,
  // truncated, a foreign table) is renamed to settings.db.corrupt-<time> with its -wal and
  // -shm, never deleted, and a fresh file takes its place. Without write access the values
  // are still read if the file can be read at all.
  // The writer passes readWhenUnwritable = false: it only needs a file it can write.
  static Opened open(const std::filesystem::path& path, bool readWhenUnwritable);

  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Writes all values in one transaction. On failure the file keeps its previous state and
  // `error` says why.
  bool commit(const SettingMap& values, std::string& error);

 private:
  SettingsFile(sqlite3* db, sqlite3_stmt* upsert) : db_(db), upsert_(upsert) {}
  sqlite3* db_;
  sqlite3_stmt* upsert_;
};

}  // namespace mz
