#pragma once
// The settings store's own thread: commits the changes handed to it, off the frame loop.
// Changes that arrive during a commit or within the gathering delay join the next
// transaction; after a failed commit everything unsaved is kept and tried again later.
// A browser page built without threads has none: there the writer commits from the page's
// event loop between frames, on a timer (settings_writer_timers.cpp).
// Before each commit it checks that the path still names its file; a file deleted or replaced
// under it (or its folder) is reopened at the path and given the whole record, not just the
// changes. The thread never touches the game's Log (it is not thread-safe): its reports wait
// for the owner to collect them on the main thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/settings_file.h"
#include "platform/store/store_guard.h"

namespace mz {

class SettingsWriter {
 public:
  struct Change {
    std::string key;
    SettingValue value;
  };
  using Batch = std::vector<Change>;

  // `file` is null when the file could not be opened for writing; the owner has said so.
  // `record` is what the file held when it was read.
  // The guard hears of every failure and recovery.
  SettingsWriter(std::filesystem::path path, std::unique_ptr<SettingsFile> file, SettingMap record,
                 std::shared_ptr<StoreGuard> guard);
  // Makes one last attempt at whatever is unsaved and stops the thread; reports stay
  // collectable. The destructor stops it too.
  void stop();
  ~SettingsWriter() { stop(); }
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  // Takes the batch's changes; the batch comes back empty. Holds the lock only to swap or
  // append, never while the file is written.
  void submit(Batch& batch);
  // Returns once everything submitted so far is committed, or has failed once. (Without
  // threads: commits at once, or, while the copy of the last commit to IndexedDB runs, right
  // after it.)
  void flush();
  // As flush(), and makes sure the path holds a file of the store's own: a lost or missing one
  // is opened anew and given the whole record.
  void ensureFile();
  // Counts the files at the path the writer started writing after the first: a replacement for
  // one lost, or one that could not be opened before.
  std::uint64_t fileChanges() const { return fileChanges_.load(); }

  // Changes not on disk as of the last attempt; after flush(), what quitting now would lose.
  std::size_t unsavedCount() const { return unsavedCount_.load(); }
  const std::filesystem::path& path() const { return path_; }

  bool hasReports() const { return hasReports_.load(std::memory_order_relaxed); }
  void takeReports(std::vector<Log::Line>& out);

 private:
  // A changed value reaches the file within about this long: long enough to gather a burst of
  // changes into one commit, short enough that a crash loses only a blink of play.
  static constexpr auto kGatherDelay = std::chrono::milliseconds(50);
  // After a failed commit (read-only folder, full disk) the next try waits this long.
  static constexpr auto kRetryDelay = std::chrono::seconds(3);

  void start();
  void run();
  void commitUnsaved();
  // Whether a round has anything to write: unsaved changes, a lost file to replace (looked for
  // when CLOSING: stopping or flushing), or a file to make sure of (CHECK_FILE).
  bool commitDue(bool checkFile, bool closing) const;
  // Commits the unsaved changes to the file, opening a new one first where it was lost; false
  // after a failure, which is reported.
  bool commitToFile();
  // The commit is kept (in a browser: IndexedDB has it too).
  void kept();
  // The file took the commit but it is not kept (the browser refused to save it).
  void notKept(const std::string& why);
  void failed(const std::string& error);
  void countAtRisk();
  void report(Log::Level level, std::string text);

  // Owned by the thread once it runs.
  const std::filesystem::path path_;
  std::unique_ptr<SettingsFile> file_;
  SettingMap unsaved_;
  SettingMap record_;      // everything on disk: what a replacement file must be given
  bool writeAll_ = false;  // the file was lost from its path: the next commit writes the record
  bool failing_;
  bool freshFile_ = false;  // the commit under way goes into a file new at the path
  std::atomic<std::size_t> unsavedCount_{0};
  std::atomic<std::uint64_t> fileChanges_{0};
  const std::shared_ptr<StoreGuard> guard_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable served_;
  Batch pending_;
  std::vector<Log::Line> reports_;
  std::atomic<bool> hasReports_{false};
  std::uint64_t flushRequested_ = 0;
  std::uint64_t flushServed_ = 0;
  bool checkFile_ = false;
  bool idle_ = false;
  bool stop_ = false;
  std::thread thread_;

  // Without threads: the page's timer of the next round, and the copy to IndexedDB under way
  // (no commit touches the files until it is done).
  struct Save;
  void round(bool closing);
  void schedule(double after);  // milliseconds
  long timer_ = 0;
  Save* save_ = nullptr;
  bool stopped_ = false;
};

}  // namespace mz
