#pragma once
// Finished runs on their way to a board server, in a file of their own beside the settings
// (uploads.db in the data folder), so a run finished offline, or left when the game quit, is
// sent at a later start. One row per replay, known by its hash: queued, sent and waiting for
// the server's verdict, then accepted (with its rank) or refused (with the reason). Safe to
// use from several threads; each call is one short statement.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mz {

class Log;

struct QueuedRun {
  enum class State { Waiting, Pending, Accepted, Refused };
  long long id = 0;  // set by the queue
  std::string hash;  // the replay file's SHA-256, hex
  int level = 0;
  std::string code;
  std::string replay;  // empty in listings
  State state = State::Waiting;
  long rank = 0, of = 0;
  std::string reason;
  int tries = 0;          // sends that got no answer
  long long nextTry = 0;  // seconds since 1970: not asked about before then
};

class UploadQueue {
 public:
  static constexpr const char* kFileName = "uploads.db";
  static constexpr int kListed = 200;  // the latest runs the pages can ask about

  virtual ~UploadQueue() = default;
  // DIR/uploads.db. A damaged file is moved aside (uploads.db.corrupt-TIME) and a new one made;
  // a link in its place or a folder that cannot take it keeps the queue in memory; LOG says which.
  static std::unique_ptr<UploadQueue> open(const std::filesystem::path& dir, Log& log);
  static std::unique_ptr<UploadQueue> inMemory();

  // Queues a run; one whose hash is already there is left as it stands.
  virtual void add(const QueuedRun& run) = 0;
  // The run whose turn has come (waiting or pending, nextTry reached), oldest first, with its replay.
  virtual std::optional<QueuedRun> due(long long now) const = 0;
  // The soonest nextTry of a run still to send or ask about.
  virtual std::optional<long long> nextDue() const = 0;
  // Writes the run's state, rank, reason, tries and nextTry.
  virtual void update(const QueuedRun& run) = 0;
  // The latest kListed runs, latest first, without their replays.
  virtual std::vector<QueuedRun> latest() const = 0;
  // Drops the accepted runs: the player deleted them from the boards, so none still stands there.
  virtual void forgetAccepted() = 0;
};

}  // namespace mz
