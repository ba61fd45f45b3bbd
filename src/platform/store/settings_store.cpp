/*
 * Answers settings reads and writes from a table in memory and, where the session may write, keeps
 * settings.db in step with it. A set call changes only the table; endFrame takes out the entries
 * marked dirty and hands them to the writer, whose thread commits them. A session that may not
 * write has no writer, and its changes gather in a map that is only counted. The writer's reports
 * come back the other way, collected on the caller's thread.
 */
#include "platform/store/settings_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/folder_lock.h"
#include "platform/store/private_files.h"
#include "platform/store/settings_file.h"
#include "platform/store/settings_table.h"
#include "platform/store/settings_writer.h"
#include "platform/store/store_guard.h"

namespace mz {

namespace fs = std::filesystem;

namespace {

// Used for a failure at opening: the writer then starts out as failing and logs no second message
// while that lasts.
constexpr const char* kRetryNote = "; settings are kept in memory and saving is retried every few seconds";

class TableStore : public SettingsStore {
 public:
  int getInt(std::string_view key, int defaultValue) const override {
    const SettingValue* v = table_.find(key);
    // A key that holds the other type reads as absent: after setString("Lives", "5"),
    // getInt("Lives", 3) gives 3, though hasKey is true.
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
  std::uint64_t revision() const override { return table_.revision(); }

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
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

// Quitting the game (and the app's SIGTERM handler, which ends the frame loop) destroys the
// store, which commits what is left; nothing else needs to call flush.
class FileStore final : public TableStore {
 public:
  FileStore(const fs::path& dir, Log& log)
      : log_(log),
        path_(dir / "settings.db"),
        lock_(withFolder(dir)),
        guard_(std::make_shared<StoreGuard>(path_)) {
    if (!lock_.held()) {
      log_.error("settings store: " + lock_.problem() + "; without the lock another game could write " +
                 path_.string() + " at the same time, so this session's changes are not saved");
      guard_->refuse(lock_.problem());
      readWithoutWriting();
      return;
    }
    SettingsFile::Opened opened = SettingsFile::open(path_, true);
    for (const std::string& damage : opened.damage) log_.error("settings store: " + damage);
    for (const std::string& repair : opened.repairs) log_.error("settings store: " + repair);
    if (opened.refused) {
      log_.error("settings store: " + opened.unwritable + "; this session's changes are not saved");
      guard_->refuse(opened.unwritable);
      return;
    }
    if (!opened.file) {
      log_.error("settings store: " + opened.unwritable + kRetryNote);
      guard_->setProblem(StoreGuard::Part::Settings, opened.unwritable);
    }
    // Loading leaves the entries unmarked, so the first frame writes nothing back. It has to come
    // before the next statement, which moves the map away to be the writer's record of the file.
    for (const auto& [key, value] : opened.values) table_.load(key, value);
    writer_ =
        std::make_unique<SettingsWriter>(path_, std::move(opened.file), std::move(opened.values), guard_);
    // The guard is shared and can outlive this store, so the destructor withdraws the callback
    // before writer_ goes.
    guard_->setMakeFile([this] { writer_->ensureFile(); });
  }

  ~FileStore() override {
    guard_->setMakeFile({});
    FileStore::flush();
    if (!writer_) {
      if (!unwritten_.empty())
        log_.error("settings store: " + std::to_string(unwritten_.size()) +
                   " changed settings could not be saved to " + path_.string());
      return;
    }
    // Stopping makes the last attempt and may add a report of what was lost, so the reports are
    // collected after it.
    writer_->stop();
    passReports();
  }

  void endFrame() override {
    if (!table_.hasDirty()) {
    } else if (writer_) {
      table_.takeDirty([this](const SettingsTable::Entry& e) { outgoing_.push_back({e.key, e.value}); });
      writer_->submit(outgoing_);
    } else {
      // The latest value of a key replaces the earlier one, so a score changed in ten frames
      // counts as one unsaved setting.
      table_.takeDirty(
          [this](const SettingsTable::Entry& e) { unwritten_.insert_or_assign(e.key, e.value); });
    }
    if (writer_ && writer_->hasReports()) passReports();
    // The settings found a new file at the path: the runs follow into it.
    if (writer_ && writer_->fileChanges() != seenFileChanges_) {
      seenFileChanges_ = writer_->fileChanges();
      guard_->newFileAtPath();
    }
  }

  void flush() override {
    endFrame();
    if (!writer_) return;
    writer_->flush();
    passReports();
  }

  Unsaved unsaved() const override { return {writer_ ? writer_->unsavedCount() : unwritten_.size(), path_}; }
  std::string savingProblem() const override { return guard_->problem(); }
  std::shared_ptr<StoreGuard> guard() const override { return guard_; }

 private:
  // Without the lock the file is only read, and never through its -wal's writer path.
  void readWithoutWriting() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::string why;
    // SQLite may create or change files beside a database it opens, so a private copy is opened
    // instead. The -wal goes along because it can hold commits not yet in the main file, and it
    // keeps the name SQLite looks for.
    const fs::path scratch = makePrivateFolder("mazeroll-unlocked", why);
    if (scratch.empty()) {
      log_.error("settings store: " + why + "; starting with empty settings");
      return;
    }
    for (const char* suffix : {"", "-wal"})
      if (fs::exists(path_.string() + suffix, ec))
        fs::copy_file(path_.string() + suffix, scratch / (std::string("settings.db") + suffix), ec);
    SettingsFile::Opened opened = SettingsFile::open(scratch / "settings.db", true);
    // Closes the copy before its folder is removed; the values are already in the map.
    opened.file.reset();
    for (const auto& [key, value] : opened.values) table_.load(key, value);
    fs::remove_all(scratch, ec);
  }

  void passReports() {
    writer_->takeReports(reports_);
    for (const Log::Line& line : reports_) {
      if (line.level == Log::Level::Error)
        log_.error(line.text);
      else
        log_.info(line.text);
    }
    reports_.clear();
  }

  Log& log_;  // outlives the store: the last reports reach it from the destructor
  // Members are built in this order and destroyed in reverse: guard_ needs path_, and writer_ goes
  // before lock_, so the thread has ended before the lock is let go.
  const fs::path path_;
  FolderLock lock_;
  std::shared_ptr<StoreGuard> guard_;
  std::unique_ptr<SettingsWriter> writer_;  // null when this session may not write
  SettingsWriter::Batch outgoing_;
  std::vector<Log::Line> reports_;
  SettingMap unwritten_;  // changes of a session that may not write
  std::uint64_t seenFileChanges_ = 0;
};

}  // namespace

std::uint64_t SettingsStore::revision() const { return SettingsTable::nextRevision(); }

std::unique_ptr<SettingsStore> SettingsStore::open(const fs::path& dir, Log& log) {
  return std::make_unique<FileStore>(dir, log);
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() { return std::make_unique<MemoryStore>(); }

// With XDG_DATA_HOME=data and HOME=/home/u the first is skipped and the result is
// /home/u/.local/share/mazeroll. An empty XDG_DATA_HOME fails the same test.
fs::path defaultDataDir() {
  // Relative values of XDG_DATA_HOME are to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "mazeroll";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset: the account's entry is asked next, and the current folder is
  // the last resort.
  if (!home || !*home) {
    const passwd* user = getpwuid(getuid());
    home = user && user->pw_dir ? user->pw_dir : ".";
  }
  return fs::path(home) / ".local" / "share" / "mazeroll";
}

}  // namespace mz
