#pragma once
// Recording and playing back level runs. Both work on the game's fixed frames, from the engine's
// input hook: the recorder keeps the input state of every frame that differs from the one
// before, the player puts the recorded state in place of whatever the window delivers.

#include <filesystem>
#include <functional>
#include <string>

#include "replay/replay_file.h"
#include "rules/level_clock.h"

namespace mz {

class Engine;

class ReplayRecorder {
 public:
  using Print = std::function<void(const std::string&)>;
  // Told of each finished run with its replay file's text.
  using Finished = std::function<void(const FinishedRun& run, const std::string& replay)>;
  // Every level run is recorded; each finished one keeps its replay in the runs table and is
  // written to `file`, if one is given (the latest wins).
  ReplayRecorder(std::filesystem::path file, Print print);
  void onInput(Engine& engine, const Input& input);
  // Ends the run in progress (the program is quitting).
  void end(Engine& engine);
  void onFinished(Finished finished) { finished_ = std::move(finished); }
  // One frame's input; the part of onInput that runs on every frame.
  void record(const InputState& state, bool paused) {
    if (frames_ == 0 || !(state == last_) || paused != lastPaused_) {
      replay_.changes.push_back({frames_, state, paused});
      last_ = state;
      lastPaused_ = paused;
    }
    ++frames_;
  }

 private:
  void begin(Engine& engine);
  void finish(Engine& engine);

  std::filesystem::path file_;
  Print print_;
  Finished finished_;
  int sceneLoads_ = -1;
  bool recording_ = false;
  int finishesAtStart_ = 0;
  Replay replay_;
  InputState last_;
  bool lastPaused_ = false;
  long frames_ = 0;
};

class ReplayPlayer {
 public:
  explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}
  // Sets the game up as the run began and loads its level.
  void begin(Engine& engine);
  void onInput(Engine& engine, Input& input);
  // The frame driver: false once the run has ended.
  bool operator()(Engine& engine);
  // "finish: level N in T s (F frames), C coins", or why the replay did not finish.
  const std::string& report() const { return report_; }
  // Whether the run ended on the recorded step with the recorded coins and deaths.
  bool asRecorded() const { return asRecorded_; }
  // Whether the level was finished, and the run as the game counted it (level, code, steps,
  // coins, deaths); empty otherwise.
  bool finished() const { return finished_; }
  const FinishedRun& finishedRun() const { return run_; }
  const Replay& replay() const { return replay_; }
  long frame() const { return frame_; }

 private:
  Replay replay_;
  int sceneLoads_ = 0;
  long frame_ = 0;
  size_t next_ = 0;
  InputState current_;
  bool paused_ = false;
  int finishesAtStart_ = 0;
  bool done_ = false;
  bool asRecorded_ = false;
  bool finished_ = false;
  FinishedRun run_;
  std::string report_;
};

// The line the autoplay prints for a finished level.
std::string finishLine(int level, double seconds, long frames, int coins);

}  // namespace mz
