// The writer on a thread of its own (the desktop, and a browser page with threads).
#include <utility>

#include "platform/store/settings_writer.h"

#ifdef __EMSCRIPTEN__
#include "platform/store/store_idbfs.h"
#endif

namespace mz {

void SettingsWriter::start() {
  thread_ = std::thread([this] { run(); });
}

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
    if (commitDue(checkFile, stopping || serving != flushServed_)) commitUnsaved();
    countAtRisk();

    lock.lock();
    flushServed_ = serving;
    served_.notify_all();
    if (stopping) return;
  }
}

void SettingsWriter::commitUnsaved() {
  if (!commitToFile()) return;
#ifdef __EMSCRIPTEN__
  // The files stand still while IndexedDB takes them: this thread waits for the copy.
  if (std::string error; !saveToIndexedDb(error)) return notKept(error);
#endif
  kept();
}

}  // namespace mz
