#pragma once
// DIR/settings.db through SQLite, for the settings store only: one table
// settings(key TEXT PRIMARY KEY, type, value) in WAL mode with synchronous=FULL, so a commit
// that returned survives a crash or power loss and a cut-off one leaves the previous state.
// Beside it: store_identity(file_id, commits), a random id per file whose row every commit
// rewrites, so a -wal left from another file is told apart from this file's own; and
// settings_aside(key, type, value, set_aside_at), rows that could not be read as their type.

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
    std::vector<std::string> repairs;    // rows set aside, a table rebuilt, a foreign -wal moved
    std::string unwritable;              // why `file` is null
    bool refused = false;                // never to be written (a symbolic link): no retries
  };

  // Opens the file for writing and reads it. A damaged file (not a database, corrupt,
  // truncated, a foreign table) is renamed to settings.db.corrupt-<time> with its -wal and
  // -shm, never deleted, and a fresh file takes its place. Without write access the values
  // are still read if the file can be read at all.
  // The writer passes readWhenUnwritable = false: it only needs a file it can write.
  static Opened open(const std::filesystem::path& path, bool readWhenUnwritable);

  // Renames the -wal (and -shm) at PATH out of the way, kept; the new name, empty when none moved.
  static std::string moveLostWalAside(const std::filesystem::path& path);

  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Writes all values in one transaction. On failure the file keeps its previous state and
  // `error` says why.
  bool commit(const SettingMap& values, std::string& error);

  // True when the path no longer names the file this object writes (deleted, renamed,
  // replaced, its folder removed): commits would go to a file nobody will read.
  bool lostFromPath() const;
  // True when the -wal at the path is the one this object committed through: once the file is
  // lost, that -wal belongs to no file at the path and must not be replayed into a new one.
  bool walAtPathIsOwn() const;

 private:
  SettingsFile(sqlite3* db, sqlite3_stmt* upsert, std::filesystem::path path);
  sqlite3* db_;
  sqlite3_stmt* upsert_;
  sqlite3_stmt* stamp_ = nullptr;
  std::filesystem::path path_;
  unsigned long device_ = 0;
  unsigned long inode_ = 0;
  unsigned long walDevice_ = 0;
  unsigned long walInode_ = 0;
};

}  // namespace mz
