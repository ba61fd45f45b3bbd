#pragma once
// Racing a board's run as the ghost: its replay is played by this game's own binary in a child
// process (headless, in a private folder of its own, as pars are), which writes the ball's way
// in the run; the level then starts on that maze with that way as its ghost. Nothing waits for
// the child; one that fails or takes too long is logged and the page says so.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/child_process.h"
#include "rules/watching.h"

namespace mz {

class Engine;

class BoardGhost {
 public:
  static constexpr auto kTimeout = std::chrono::seconds(60);
  // The game binary that plays the run (this one, unless a test names it).
  std::filesystem::path program = ChildProcess::kThisProgram;

  // Folders a killed game left behind are removed here.
  BoardGhost();
  ~BoardGhost();
  BoardGhost(const BoardGhost&) = delete;
  BoardGhost& operator=(const BoardGhost&) = delete;

  // REPLAY has been read and is of RUN's maze.
  void start(Engine& engine, const Watching::BoardRun& run, const std::string& replay);
  // Once a frame: collects the way and starts the race.
  void poll(Engine& engine);
  bool busy() const { return job_.has_value(); }

 private:
  struct Job {
    Watching::BoardRun run;
    std::filesystem::path dir;
    std::chrono::steady_clock::time_point began;
  };
  void stop();
  void failed(Engine& engine, const std::string& why);

  ChildProcess child_;
  std::optional<Job> job_;
};

}  // namespace mz
