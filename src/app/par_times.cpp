#include "app/par_times.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "app/replay_file.h"
#include "level/level_scene.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/store/settings_runs.h"
#include "rules/watching.h"

extern char** environ;

namespace mz {

ParTimes::~ParTimes() { stop(); }

void ParTimes::stop() {
  if (!job_) return;
  ::kill(job_->pid, SIGKILL);
  ::waitpid(job_->pid, nullptr, 0);
  std::error_code ignored;
  std::filesystem::remove_all(job_->dir, ignored);
  job_.reset();
}

void ParTimes::poll(Engine& engine) {
  if (job_) {
    int status = 0;
    const pid_t done = ::waitpid(job_->pid, &status, WNOHANG);
    if (done == job_->pid) {
      collect(engine, status);
    } else if (std::chrono::steady_clock::now() - job_->began > settings_.timeout) {
      engine.log().error("par: the bot took too long on level " + std::to_string(job_->level) + " " +
                         job_->code + "; no par for that maze");
      stop();
    }
    return;
  }
  const int level = levelOfScene(engine.sceneName());
  if (!level || Watching::active || !MazeCodes::current || MazeCodes::currentLevel != level) return;
  const std::string code = currentMazeCodeText();
  if (!tried_.insert({level, code}).second || engine.runs().par(level, code)) return;
  start(engine, level, code);
}

void ParTimes::start(Engine& engine, int level, const std::string& code) {
  static int serial = 0;
  Job job{-1, level, code,
          std::filesystem::temp_directory_path() /
              ("mazeroll-par-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)),
          std::chrono::steady_clock::now()};
  std::error_code error;
  std::filesystem::create_directories(job.dir, error);
  if (error) {
    engine.log().error("par: cannot make " + job.dir.string() + ": " + error.message());
    return;
  }
  std::vector<std::string> args{settings_.program.string()};
  args.insert(args.end(), settings_.args.begin(), settings_.args.end());
  for (std::string a : std::initializer_list<std::string>{
           "--headless", "--mute", "--autoplay", "--levels", "1", "--scene", "level" + std::to_string(level),
           "--maze-code", code, "--frames", std::to_string(settings_.frames), "--data-dir",
           (job.dir / "data").string(), "--record", (job.dir / "par.replay").string()})
    args.push_back(std::move(a));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child's output goes to a file beside its replay, for the log when it fails.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string output = (job.dir / "output.txt").string();
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const int rc = posix_spawn(&job.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    engine.log().error("par: cannot start " + settings_.program.string() + ": " + std::strerror(rc));
    std::filesystem::remove_all(job.dir, error);
    return;
  }
  // The game comes first: the bot gets what the player's frames leave over.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(job.pid), 10);
  ++started_;
  job_ = std::move(job);
}

void ParTimes::collect(Engine& engine, int status) {
  const Job job = *job_;
  job_.reset();
  const std::string maze = "level " + std::to_string(job.level) + " " + job.code;
  std::string why;
  if (!WIFEXITED(status)) {
    why = "the bot ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  } else if (WEXITSTATUS(status) != 0) {
    why = "the bot exited with " + std::to_string(WEXITSTATUS(status));
  } else if (!std::filesystem::exists(job.dir / "par.replay")) {
    why = "the bot did not finish";
  } else {
    try {
      const Replay run = loadReplay(job.dir / "par.replay");
      if (run.level != job.level || run.code != job.code || run.steps <= 0)
        why = "the bot's run was of another maze";
      else
        engine.runs().setPar(job.level, job.code, run.steps);
    } catch (const ReplayError& e) {
      why = e.what();
    }
  }
  if (!why.empty()) {
    std::ifstream in(job.dir / "output.txt");
    std::stringstream out;
    out << in.rdbuf();
    std::string last = out.str();
    if (last.size() > 300) last = "…" + last.substr(last.size() - 300);
    engine.log().error("par: no par for " + maze + ": " + why + (last.empty() ? "" : "; it said: " + last));
  }
  std::error_code ignored;
  std::filesystem::remove_all(job.dir, ignored);
}

}  // namespace mz
