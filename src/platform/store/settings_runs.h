#pragma once
// Finished level runs, in a table of their own ("runs") in the settings store's file, beside
// and apart from the settings: level, maze code, time in physics steps, coins, deaths, date
// replay, the ball's way and the assists it was made with. The table carries its schema version in
// "schema_versions"; an older table is migrated when the file opens, a newer one is left alone and runs are
// kept in memory. A run is written once, when it finishes, in one short transaction.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mz {

class Log;

struct RunRecord {
  long long id = 0;  // set by the store
  int level = 0;
  std::string code;
  long steps = 0;
  int coins = 0;
  int deaths = 0;
  std::string date;    // UTC, "YYYY-MM-DD HH:MM:SS"; set by the store when empty
  std::string replay;  // the replay file's text; empty in listings
  std::string path;    // the ball's way, for a ghost (see rules/ghost_path.h); empty in listings
  int assists = 0;     // the assists the run was played with, one bit each: no medal, no online board
};

class RunStore {
 public:
  static constexpr int kSchemaVersion = 3;

  virtual ~RunStore() = default;
  // DIR/settings.db; when it cannot be written, runs live in memory and the log says why.
  static std::unique_ptr<RunStore> open(const std::filesystem::path& dir, Log& log);
  static std::unique_ptr<RunStore> inMemory();

  // Returns the run's id.
  virtual long long add(const RunRecord& run) = 0;
  virtual void setReplay(long long id, const std::string& replay) = 0;
  // Fewest steps of the level, or of the level's maze when `code` is given.
  virtual std::optional<long> best(int level, const std::string& code = {}) const = 0;
  // The level's fastest runs, fastest first, without their replays.
  virtual std::vector<RunRecord> fastest(int level, int limit) const = 0;
  virtual std::string replay(long long id) const = 0;
  // The ball's way in the fastest run of the maze that kept one; empty when none did.
  virtual std::string bestPath(int level, const std::string& code) const = 0;
  virtual int count() const = 0;

  // Par times in a table of their own ("pars"): the steps the autoplay bot took on a maze,
  // kept once per level and code.
  virtual std::optional<long> par(int level, const std::string& code) const = 0;
  virtual void setPar(int level, const std::string& code, long steps) = 0;
  // Whether some run of the level made without assists beat the par of its maze.
  virtual bool medal(int level) const = 0;
};

}  // namespace mz
