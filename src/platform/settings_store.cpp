/*
 * Holds the settings in a table in memory and answers reads from it. FileStore loads the table
 * from settings.db at the start; after that endFrame() hands changed entries to a SettingsWriter,
 * whose reports reach the log through passReports(). MemoryStore shares the table but writes
 * nothing. defaultDataDir() picks a folder from the environment.
 */
#include "platform/settings_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/folder_lock.h"
#include "platform/log.h"
#include "platform/settings_file.h"
#include "platform/settings_table.h"
#include "platform/settings_writer.h"

namespace mz {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRetryNote = "; settings are kept in memory and saving is retried every few seconds";

class TableStore : public SettingsStore {
 public:
  int getInt(std::string_view key, int defaultValue) const override {
    const SettingValue* v = table_.find(key);
    // A value held under the other type counts as absent: if the table holds the string "5" under
    // a key, getInt(key, 3) gives 3 while hasKey(key) is true.
    const int* held = v ? std::get_if<int>(v) : nullptr;
    return held ? *held : defaultValue;
  }
  void setInt(std::string_view key, int value) override { table_.setInt(key, value); }
  std::string getString(std::string_view key, const std::string& defaultValue) const override {
    const SettingValue* v = table_.find(key);
    const std::string* held = v ? std::get_if<std::string>(v) : nullptr;
    return held ? *held : defaultValue;
  }
  void setString(std::string_view key, const std::string& value) override { table_.setString(key, value); }
  bool hasKey(std::string_view key) const override { return table_.find(key) != nullptr; }

 protected:
  SettingsTable table_;
};

class MemoryStore final : public TableStore {
 public:
  void endFrame() override {
    table_.takeDirty([](const SettingsTable::Entry&) {});
  }
  void flush() override { endFrame(); }
};

// A folder that cannot be made is reported with the file that cannot be written.
const fs::path& withFolder(const fs::path& dir) {
  // Called from the initializer of lock_, so the folder is made before the lock and the database
  // need it.
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

// Quitting the game (and the app's SIGTERM handler, which ends the frame loop) destroys the
// store, which commits what is left; nothing else needs to call flush.
class FileStore final : public TableStore {
 public:
  FileStore(const fs::path& dir, Log& log) : log_(log), lock_(withFolder(dir)) {
    const fs::path path = dir / "settings.db";
    SettingsFile::Opened opened = SettingsFile::open(path, true);
    for (const std::string& damage : opened.damage) log_.error("settings store: " + damage);
    // Tested before opened.file is moved to the writer below, which leaves it null. The writer is
    // made even without a file and is given the path.
    if (!opened.file) log_.error("settings store: " + opened.unwritable + kRetryNote);
    for (auto& [key, value] : opened.values) table_.load(key, std::move(value));
    writer_ = std::make_unique<SettingsWriter>(path, std::move(opened.file));
  }

  ~FileStore() override {
    // The order matters: the last changes are submitted first, then the writer is stopped, and
    // reports that came up while stopping are fetched last.
    FileStore::flush();
    writer_->stop();
    passReports();
  }

  void endFrame() override {
    if (table_.hasDirty()) {
      table_.takeDirty([this](const SettingsTable::Entry& e) { outgoing_.push_back({e.key, e.value}); });
      writer_->submit(outgoing_);
    }
    if (writer_->hasReports()) passReports();
  }

  void flush() override {
    endFrame();
    writer_->flush();
    passReports();
  }

 private:
  void passReports() {
    writer_->takeReports(reports_);
    for (const Log::Line& line : reports_) {
      if (line.level == Log::Level::Error) log_.error(line.text);
      else log_.info(line.text);
    }
    reports_.clear();
  }

  Log& log_;  // outlives the store: the last reports reach it from the destructor
  // Members are destroyed in reverse order, so the writer is gone before the lock is.
  FolderLock lock_;
  std::unique_ptr<SettingsWriter> writer_;
  SettingsWriter::Batch outgoing_;
  std::vector<Log::Line> reports_;
};

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& dir, Log& log) {
  return std::make_unique<FileStore>(dir, log);
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() { return std::make_unique<MemoryStore>(); }

fs::path defaultDataDir() {
  // Relative values of XDG_DATA_HOME are to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "mazeroll";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // getpwuid returns static storage, so home stays valid after this block. Without an entry the
    // result is ./.local/share/mazeroll.
    const passwd* user = getpwuid(getuid());
    home = user && user->pw_dir ? user->pw_dir : ".";
  }
  return fs::path(home) / ".local" / "share" / "mazeroll";
}

}  // namespace mz
