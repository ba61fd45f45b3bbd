#pragma once
// Playing submitted runs again. Each run is played by a child process of its own (this program
// started again as `mazeroll-server verify`), under a limit of memory and processor time and a
// wall-clock deadline: the game's rules keep state per process, and a run that misbehaves takes
// only its child down. Workers take runs from the storage's queue, off the HTTP threads.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/storage.h"

namespace mz::server {

struct VerifyLimits {
  std::filesystem::path assetDir;
  int seconds = 60;     // wall clock per run; processor time is limited to the same
  long memoryMb = 512;  // address space of the child (a level needs about 40 MB)
};

// The child's side: reads a replay on stdin, plays it, prints one line "verdict {json}".
int runVerifyChild(const std::filesystem::path& assetDir);

// The parent's side: what a child saw of `replay`, as a verdict on the run.
Verdict verifyRun(const std::string& replay, const VerifyLimits& limits);

class VerifierPool {
 public:
  // `verified` is called after each run's verdict is stored.
  VerifierPool(Storage& storage, VerifyLimits limits, int workers, std::function<void()> verified = {});
  ~VerifierPool();
  // A run was queued: a waiting worker looks at once.
  void wake();
  // Runs finished since the start.
  long verified() const { return verified_; }

 private:
  void work();

  Storage& storage_;
  VerifyLimits limits_;
  std::function<void()> verifiedHook_;
  std::atomic<bool> stop_{false};
  std::atomic<long> verified_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::thread> threads_;
};

}  // namespace mz::server
