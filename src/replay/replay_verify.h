#pragma once
// Plays a replay through to its end without a window, as fast as the machine runs, and says
// how the run really ended: what a board ranks instead of what the file claims.

#include <filesystem>
#include <string>

#include "replay/replay_file.h"

namespace mz {

struct ReplayOutcome {
  bool finished = false;    // the level was finished
  bool asRecorded = false;  // on the recorded frame, with the recorded steps, coins and deaths
  long frames = 0;          // frames played
  long steps = 0;           // the level clock at the finish
  int coins = 0;            // coins taken
  int deaths = 0;
  int level = 0;  // of the level finished, and its maze code
  std::string code;
  std::string report;  // "finish: ..." as --replay prints it, or why it did not finish
};

// In a fresh game engine (an in-memory store), the maze regenerated from the replay's code.
// The game's rules keep some state per process (the selected level, the coins), so one call
// per process: a server plays each run in a child of its own.
ReplayOutcome playReplayHeadless(const Replay& replay, const std::filesystem::path& assetDir);

}  // namespace mz
