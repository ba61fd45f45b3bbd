#pragma once
// What the board server keeps: players (a public key and a name), submissions (a replay known
// by its hash, queued until a worker has played it) and board entries (each player's best run
// of a maze). Two engines behind this one interface: SQLite in a file, PostgreSQL at an
// address. Every statement is prepared; nothing a request carries is ever part of SQL text.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mz::server {

struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class SubmissionStatus { Pending, Running, Accepted, Refused };
const char* statusName(SubmissionStatus status);
SubmissionStatus statusFromName(const std::string& name);

struct Submission {
  long long id = 0;
  std::string hash;    // SHA-256 of the replay file, hex
  std::string player;  // public key, hex
  int level = 0;
  std::string code;
  SubmissionStatus status = SubmissionStatus::Pending;
  std::string reason;  // why it was refused
};

// A run taken from the queue to be played.
struct Job {
  long long id = 0;
  std::string player;
  std::string replay;
};

// What a worker saw when it played a run.
struct Verdict {
  bool accepted = false;
  std::string reason;  // when refused
  int level = 0;
  std::string code;
  long frames = 0;
  long steps = 0;
};

struct BoardEntry {
  long rank = 0;
  long long id = 0;  // the entry's submission, what an operator hides
  std::string player;
  std::string name;
  long frames = 0;
  long steps = 0;
};

struct Board {
  std::vector<BoardEntry> top;     // the first `limit`, best first
  long count = 0;                  // visible entries in all
  std::optional<BoardEntry> own;   // the asking player's entry
  std::vector<BoardEntry> around;  // the entries just above and below it
};

class Storage {
 public:
  virtual ~Storage() = default;

  // Makes the player known, or renames them; a hidden name stays hidden.
  virtual void setName(const std::string& player, const std::string& name) = 0;
  // A new submission is queued; one with the same hash is returned as it stands (retries and
  // copies of a file are one submission, ranked once at most).
  virtual Submission submit(const std::string& hash, const std::string& player, int level,
                            const std::string& code, const std::string& replay, long long now) = 0;
  virtual std::optional<Submission> submission(const std::string& hash) = 0;

  // The oldest pending run, marked running, or none. Safe from several workers at once.
  virtual std::optional<Job> takeJob(long long now) = 0;
  // Records what a worker saw; an accepted run becomes the player's entry on its maze when it
  // is better (clock steps, then frames) than the one kept.
  virtual void finishJob(long long id, const Verdict& verdict) = 0;
  // Runs left running by a worker that died before `olderThan` go back to the queue.
  virtual int requeueStale(long long olderThan) = 0;
  virtual long pendingCount() = 0;

  // Best first: clock steps, then frames, then who was first.
  virtual Board board(int level, const std::string& code, int limit, const std::string& player,
                      int around) = 0;

  // The replay of the listed entry whose submission is `submissionId`; none for a hidden or
  // unknown one.
  virtual std::optional<std::string> entryReplay(long long submissionId) = 0;

  // A player's own deletion: every entry and submission of theirs.
  virtual int deletePlayer(const std::string& player) = 0;
  // An operator's: the name is shown as the key's start; the entry is no longer listed.
  virtual bool hideName(const std::string& player) = 0;
  virtual bool hideEntry(long long submissionId) = 0;
};

// "postgresql://…" or "postgres://…" opens PostgreSQL; anything else is a SQLite file.
bool isPostgresAddress(const std::string& db);
std::unique_ptr<Storage> openStorage(const std::string& db);
std::unique_ptr<Storage> openSqliteStorage(const std::string& file);
// `readOnly`: a read replica's address (a hot standby), only read from; its tables are made by
// the primary.
std::unique_ptr<Storage> openPostgresStorage(const std::string& address, bool readOnly = false);

}  // namespace mz::server
