// The writer of a browser page built without threads: it works on the page's event loop,
// between frames. A timer gathers a burst of changes into one commit (and keeps running in a
// hidden tab, unlike the frames); the copy of a commit to IndexedDB runs while the game plays
// on, and no commit touches the files until it is done.
#include <emscripten/eventloop.h>

#include <utility>

#include "platform/store/settings_writer.h"
#include "platform/store/store_idbfs.h"

namespace mz {

namespace {

template <class Duration>
double milliseconds(Duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

// The copy under way: its writer, or null once the writer stopped.
struct SettingsWriter::Save {
  SettingsWriter* writer;
};

void SettingsWriter::start() {}

void SettingsWriter::stop() {
  if (stopped_) return;
  stopped_ = true;
  if (timer_) emscripten_clear_timeout(timer_);
  timer_ = 0;
  if (!save_) round(true);
  // A copy still under way is let go of; what it would keep is counted as lost below.
  if (save_) save_->writer = nullptr;
  save_ = nullptr;
  if (const std::size_t lost = unsavedCount_.load())
    report(Log::Level::Error, "settings store: " + std::to_string(lost) +
                                  " changed settings could not be saved to " + path_.string());
}

void SettingsWriter::submit(Batch& batch) {
  for (Change& c : batch) pending_.push_back(std::move(c));
  batch.clear();
  schedule(milliseconds(kGatherDelay));
}

void SettingsWriter::flush() {
  if (timer_) emscripten_clear_timeout(timer_);
  timer_ = 0;
  if (save_) {
    ++flushRequested_;  // served when the copy is done
    return;
  }
  round(true);
}

void SettingsWriter::schedule(double after) {
  if (timer_ || save_ || stopped_) return;
  timer_ = emscripten_set_timeout(
      [](void* writer) {
        auto* self = static_cast<SettingsWriter*>(writer);
        self->timer_ = 0;
        self->round(false);
      },
      after, this);
}

void SettingsWriter::round(bool closing) {
  const bool checkFile = std::exchange(checkFile_, false);
  closing = closing || std::exchange(flushServed_, flushRequested_) != flushRequested_;
  // Batches are whole frames, so the file only ever holds the state at the end of a frame.
  for (Change& c : pending_) unsaved_.insert_or_assign(std::move(c.key), std::move(c.value));
  pending_.clear();
  if (commitDue(checkFile, closing)) commitUnsaved();
  countAtRisk();
  if (failing_ && (!unsaved_.empty() || writeAll_)) schedule(milliseconds(kRetryDelay));
}

void SettingsWriter::commitUnsaved() {
  if (!commitToFile()) return;
  save_ = new Save{this};
  startSavingToIndexedDb(
      [](void* to, const char* error) {
        auto* save = static_cast<Save*>(to);
        SettingsWriter* self = save->writer;
        delete save;
        if (!self) return;
        self->save_ = nullptr;
        if (error)
          self->notKept(error);
        else
          self->kept();
        self->countAtRisk();
        // A flush asked for meanwhile is served now; what else came waits the gathering delay,
        // and after a failure the retry delay.
        if (self->flushRequested_ != self->flushServed_)
          self->round(true);
        else if (!self->pending_.empty() || (self->failing_ && (!self->unsaved_.empty() || self->writeAll_)))
          self->schedule(self->failing_ ? milliseconds(kRetryDelay) : milliseconds(kGatherDelay));
      },
      save_);
}

}  // namespace mz
