#pragma once
// Finished level runs, in a table of their own ("runs") in the settings store's file, beside
// and apart from the settings: level, maze code, time in physics steps, coins, deaths, date,
// replay, the ball's way and the assists it was made with; and the par of each maze ("pars").
// They are a schema of the store's tables (platform/store/store_tables.h, which says how a file
// of an older or newer version is met): version 4. A run is written once, when it finishes, in
// one short transaction.
//
// What a player uses is kept whole, the rest as a row without its replay: the replays of each
// level's fastest runs (the Records view) and of its latest ones, and the ball's way of the
// fastest run of each of the mazes finished latest (the ghost). Replays and ways are stored
// packed with zlib (since version 3); the plain text of older rows is read as it is.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mz {

class Engine;
class Log;
class SettingsStore;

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
  static constexpr int kSchemaVersion = 4;
  // What is kept whole (see above).
  static constexpr int kReplaysOfFastest = 8;  // as many as the Records view lists
  static constexpr int kReplaysOfLatest = 3;
  static constexpr int kWaysOfMazes = 100;

  virtual ~RunStore() = default;
  // The runs in the file of SETTINGS, under its guard; when the file cannot be written, runs
  // live in memory, the log says why, and they are written once it can be. LOG outlives the store.
  static std::unique_ptr<RunStore> open(SettingsStore& settings, Log& log);
  // DIR/settings.db on its own, with no settings store beside it (tools, tests reading a
  // finished game's folder).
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

  // Writes the runs kept in memory if the file can take them now; the finished runs of this
  // session that are still not saved (what quitting now loses).
  virtual int unsaved() { return 0; }
};

// The runs the engine holds for the game (in memory until the app gives it a file's).
RunStore& runStore(const Engine& engine);

}  // namespace mz
