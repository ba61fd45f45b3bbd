/*
 * Works out whether a round has to write, commits it and keeps account of what is on disk.
 * unsaved_ holds the changes still to be written and record_ what was last known to be kept: a
 * kept commit merges the first into the second, a failed one leaves both for the next try.
 * report() locks mutex_, so none of the commit steps may be called with it held.
 */
#include "platform/store/settings_writer.h"

#include <utility>

namespace mz {

SettingsWriter::SettingsWriter(std::filesystem::path path, std::unique_ptr<SettingsFile> file,
                               SettingMap record, std::shared_ptr<StoreGuard> guard)
    : path_(std::move(path)),
      file_(std::move(file)),
      record_(std::move(record)),
      failing_(!file_),
      guard_(std::move(guard)) {
  // Started last, since the new thread may use the members at once.
  start();
}

void SettingsWriter::ensureFile() {
  {
    std::lock_guard lock(mutex_);
    checkFile_ = true;
  }
  // Called after the lock is released, because flush takes the same mutex.
  flush();
}

void SettingsWriter::takeReports(std::vector<Log::Line>& out) {
  std::lock_guard lock(mutex_);
  for (Log::Line& line : reports_) out.push_back(std::move(line));
  reports_.clear();
  hasReports_.store(false, std::memory_order_relaxed);
}

void SettingsWriter::report(Log::Level level, std::string text) {
  std::lock_guard lock(mutex_);
  reports_.push_back({level, std::move(text)});
  hasReports_.store(true, std::memory_order_relaxed);
}

bool SettingsWriter::commitDue(bool checkFile, bool closing) const {
  // A file lost while nothing changed is found at the latest when the game quits.
  return !unsaved_.empty() || writeAll_ || (closing && file_ && file_->lostFromPath()) ||
         (checkFile && (!file_ || file_->lostFromPath()));
}

void SettingsWriter::countAtRisk() {
  // With a and b on record, b and c unsaved and writeAll_ set, the count is 2 + 1 = 3: b is not
  // counted twice.
  std::size_t atRisk = unsaved_.size();
  if (writeAll_)
    for (const auto& entry : record_) atRisk += unsaved_.count(entry.first) ? 0 : 1;
  unsavedCount_.store(atRisk);
}

bool SettingsWriter::commitToFile() {
  std::string error;
  // Noted now, because file_ is dropped or opened below.
  freshFile_ = !file_ || file_->lostFromPath();
  if (file_ && file_->lostFromPath()) {
    // SQLite would go on writing the unlinked file. A file that moved is not checkpointed on
    // closing, so its -wal stays at the path: it is moved aside, never replayed into the new file.
    const bool ownWal = file_->walAtPathIsOwn();
    file_.reset();
    // Stays set through failed tries, until kept() clears it.
    writeAll_ = true;
    report(Log::Level::Info,
           "settings store: " + path_.string() +
               " was deleted or replaced while the game ran; writing all settings to a new file there");
    if (ownWal) {
      if (const std::string moved = SettingsFile::moveLostWalAside(path_); !moved.empty())
        report(Log::Level::Info, "settings store: the lost file's -wal was moved to " + moved);
    }
  }
  if (!file_) {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);  // failure shows in the open
    SettingsFile::Opened opened = SettingsFile::open(path_, false);
    for (std::string& damage : opened.damage) report(Log::Level::Error, "settings store: " + damage);
    file_ = std::move(opened.file);
    error = opened.unwritable;
  }
  if (!file_) {
    failed(error);
    return false;
  }
  SettingMap whole;
  if (writeAll_) {
    // Changes go over the record, so the newer value wins for a key in both.
    whole = record_;
    for (const auto& [key, value] : unsaved_) whole.insert_or_assign(key, value);
  }
  if (file_->commit(writeAll_ ? whole : unsaved_, error)) return true;
  notKept(error);
  return false;
}

void SettingsWriter::kept() {
  for (auto& [key, value] : unsaved_) record_.insert_or_assign(key, std::move(value));
  unsaved_.clear();
  writeAll_ = false;
  if (failing_) report(Log::Level::Info, "settings store: saving to " + path_.string() + " works again");
  failing_ = false;
  if (guard_) guard_->setProblem(StoreGuard::Part::Settings, {});
  // Counted only after the commit is kept, so the owner hears of no file that failed to take the
  // settings.
  if (freshFile_) ++fileChanges_;
}

void SettingsWriter::notKept(const std::string& why) {
  file_.reset();  // the next try reopens and checks the file again
  failed("cannot save to " + path_.string() + " (" + why + ")");
}

void SettingsWriter::failed(const std::string& error) {
  if (guard_) guard_->setProblem(StoreGuard::Part::Settings, error);
  // A run of failures is logged once; failing_ also makes the thread wait three seconds rather
  // than 50 milliseconds before the next try.
  if (!failing_)
    report(Log::Level::Error, "settings store: " + error +
                                  "; settings are kept in memory and saving is retried every few seconds");
  failing_ = true;
}

}  // namespace mz
