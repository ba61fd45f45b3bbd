#pragma once
// Par times: when the player starts a maze that has none, the autoplay bot plays the same level
// and code in a child process of the game (headless, its own temporary data folder), off the
// frame loop; its clock time, read from the replay it records, becomes that maze's par in the
// runs store. Nothing waits for it: a level starts and plays as ever, and a bot that does not
// finish, a child that fails or one that takes too long is logged and gives no par.

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/child_process.h"

namespace mz {

class Engine;

class ParTimes {
 public:
  struct Settings {
    std::filesystem::path program;  // the game binary (ChildProcess::kThisProgram: this one)
    std::vector<std::string> args;  // given to every child first (--assets …)
    std::chrono::seconds timeout{120};
    long frames = 60L * 60 * 10;  // ten minutes of game time; a bot still going then gives up
  };

  // Folders a killed game left behind are removed here, at the next game's start.
  explicit ParTimes(Settings settings);
  ~ParTimes();
  ParTimes(const ParTimes&) = delete;
  ParTimes& operator=(const ParTimes&) = delete;

  // Once a frame: collects a finished child and starts one for a running level without a par.
  void poll(Engine& engine);
  bool busy() const { return job_.has_value(); }
  int started() const { return started_; }

 private:
  struct Job {
    int level = 0;
    std::string code;
    std::filesystem::path dir;
    std::chrono::steady_clock::time_point began;
  };
  void start(Engine& engine, int level, const std::string& code);
  void collect(Engine& engine, int status);
  void stop();

  Settings settings_;
  std::optional<Job> job_;
  ChildProcess child_;
  std::set<std::pair<int, std::string>> tried_;  // mazes asked this session, par or not
  int started_ = 0;
};

}  // namespace mz
