#include "platform/store/settings_writer.h"

#include <chrono>
#include <utility>

#ifdef __EMSCRIPTEN__
#include "platform/store/store_idbfs.h"
#endif

namespace mz {

namespace {

// A changed value reaches the disk within about this long: long enough to gather a burst of
// changes into one commit, short enough that a crash loses only a blink of play.
constexpr auto kGatherDelay = std::chrono::milliseconds(50);
// After a failed commit (read-only folder, full disk) the next try waits this long.
constexpr auto kRetryDelay = std::chrono::seconds(3);

}  // namespace

SettingsWriter::SettingsWriter(std::filesystem::path path, std::unique_ptr<SettingsFile> file,
                               SettingMap record, std::shared_ptr<StoreGuard> guard)
    : path_(std::move(path)),
      file_(std::move(file)),
      record_(std::move(record)),
      failing_(!file_),
      guard_(std::move(guard)),
      thread_([this] { run(); }) {}

void SettingsWriter::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (const std::size_t lost = unsavedCount_.load())
    report(Log::Level::Error, "settings store: " + std::to_string(lost) +
                                  " changed settings could not be saved to " + path_.string());
}

void SettingsWriter::submit(Batch& batch) {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
      pending_.swap(batch);
    } else {
      for (Change& c : batch) pending_.push_back(std::move(c));
    }
    wake = idle_;
  }
  batch.clear();
  if (wake) wake_.notify_one();
}

void SettingsWriter::flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = ++flushRequested_;
  wake_.notify_one();
  served_.wait(lock, [&] { return flushServed_ >= ticket; });
}

void SettingsWriter::ensureFile() {
  {
    std::lock_guard lock(mutex_);
    checkFile_ = true;
  }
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

void SettingsWriter::run() {
  Batch batch;
  std::unique_lock lock(mutex_);
  const auto urgent = [&] { return stop_ || flushRequested_ != flushServed_; };
  for (;;) {
    if (!urgent()) {
      if (pending_.empty() && unsaved_.empty() && !writeAll_) {
        idle_ = true;
        wake_.wait(lock, [&] { return urgent() || !pending_.empty(); });
        idle_ = false;
      }
      if (!urgent()) wake_.wait_for(lock, failing_ ? kRetryDelay : kGatherDelay, urgent);
    }
    const std::uint64_t serving = flushRequested_;
    const bool stopping = stop_;
    const bool checkFile = std::exchange(checkFile_, false);
    batch.swap(pending_);
    lock.unlock();

    // Batches are whole frames, so the file only ever holds the state at the end of a frame.
    for (Change& c : batch) unsaved_.insert_or_assign(std::move(c.key), std::move(c.value));
    batch.clear();
    // A file lost while nothing changed is found at the latest when the game quits.
    if (!unsaved_.empty() || writeAll_ ||
        ((stopping || serving != flushServed_) && file_ && file_->lostFromPath()) ||
        (checkFile && (!file_ || file_->lostFromPath())))
      commitUnsaved();
    std::size_t atRisk = unsaved_.size();
    if (writeAll_)
      for (const auto& entry : record_) atRisk += unsaved_.count(entry.first) ? 0 : 1;
    unsavedCount_.store(atRisk);

    lock.lock();
    flushServed_ = serving;
    served_.notify_all();
    if (stopping) return;
  }
}

void SettingsWriter::commitUnsaved() {
  std::string error;
  const bool fresh = !file_ || file_->lostFromPath();
  if (file_ && file_->lostFromPath()) {
    // SQLite would go on writing the unlinked file. A file that moved is not checkpointed on
    // closing, so its -wal stays at the path: it is moved aside, never replayed into the new file.
    const bool ownWal = file_->walAtPathIsOwn();
    file_.reset();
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
  if (file_) {
    SettingMap whole;
    if (writeAll_) {
      whole = record_;
      for (const auto& [key, value] : unsaved_) whole.insert_or_assign(key, value);
    }
    bool committed = file_->commit(writeAll_ ? whole : unsaved_, error);
#ifdef __EMSCRIPTEN__
    committed = committed && saveToIndexedDb(error);
#endif
    if (committed) {
      for (auto& [key, value] : unsaved_) record_.insert_or_assign(key, std::move(value));
      unsaved_.clear();
      writeAll_ = false;
      if (failing_) report(Log::Level::Info, "settings store: saving to " + path_.string() + " works again");
      failing_ = false;
      if (guard_) guard_->setProblem(StoreGuard::Part::Settings, {});
      if (fresh) ++fileChanges_;
      return;
    }
    error = "cannot save to " + path_.string() + " (" + error + ")";
    file_.reset();  // the next try reopens and checks the file again
  }
  if (guard_) guard_->setProblem(StoreGuard::Part::Settings, error);
  if (!failing_)
    report(Log::Level::Error, "settings store: " + error +
                                  "; settings are kept in memory and saving is retried every few seconds");
  failing_ = true;
}

}  // namespace mz
