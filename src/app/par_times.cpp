/*
 * Has a child game play the current maze and stores the number of steps it took as that maze's
 * par. Control runs through poll: while there is a job it only watches the child, otherwise it
 * looks for a maze to start. The job and its temporary folder live from start until collect or
 * stop, and there is one at a time.
 */
#include "app/par_times.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "level/level_scene.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/store/private_files.h"
#include "replay/replay_file.h"
#include "rules/run_store.h"
#include "rules/watching.h"

namespace mz {

namespace {

// The cleanup looks for this prefix, a dash, a process id and another dash, so the folder name
// built in start has to keep that shape.
constexpr const char* kFolderPrefix = "mazeroll-par";

}  // namespace

ParTimes::ParTimes(Settings settings) : settings_(std::move(settings)) {
  removeFoldersOfDeadGames(kFolderPrefix);
}

ParTimes::~ParTimes() { stop(); }

void ParTimes::stop() {
  if (!job_) return;
  // The child is killed and waited for first, so it cannot write into the folder while it is being
  // removed.
  child_.stop();
  std::error_code ignored;
  std::filesystem::remove_all(job_->dir, ignored);
  job_.reset();
}

void ParTimes::poll(Engine& engine) {
  if (job_) {
    int status = 0;
    // A ChildProcess that runs nothing also counts as ended, but a job is set only after a
    // successful start, so true here means this child has finished and status is its own.
    if (child_.ended(status)) {
      collect(engine, status);
    } else if (std::chrono::steady_clock::now() - job_->began > settings_.timeout) {
      engine.log().error("par: the bot took too long on level " + std::to_string(job_->level) + " " +
                         job_->code + "; no par for that maze");
      stop();
    }
    // A new child starts at the earliest on the next call, after the finished one has been
    // collected.
    return;
  }
  const int level = levelOfScene(engine.sceneName());
  // The current code must belong to the scene's level, or the par would be stored for the wrong
  // maze.
  if (!level || Watching::active || !MazeCodes::current || MazeCodes::currentLevel != level) return;
  const std::string code = currentMazeCodeText();
  // The maze is marked before anything else is tried, so one that fails is not started again every
  // frame.
  if (!tried_.insert({level, code}).second || runStore(engine).par(level, code)) return;
  start(engine, level, code);
}

void ParTimes::start(Engine& engine, int level, const std::string& code) {
  // The folder carries the game's process id, so the next game can tell a dead game's leftovers.
  std::string why;
  Job job{level, code, makePrivateFolder(kFolderPrefix + ("-" + std::to_string(::getpid())), why),
          std::chrono::steady_clock::now()};
  if (job.dir.empty()) {
    engine.log().error("par: " + why);
    return;
  }
  // The shared arguments come before the job's own, and parseOptions keeps the last value, so the
  // job's options win.
  std::vector<std::string> args{settings_.program.string()};
  args.insert(args.end(), settings_.args.begin(), settings_.args.end());
  // Its own data folder keeps the child away from the one the player's game is using.
  for (std::string a : std::initializer_list<std::string>{
           "--headless", "--mute", "--autoplay", "--levels", "1", "--scene", "level" + std::to_string(level),
           "--maze-code", code, "--frames", std::to_string(settings_.frames), "--data-dir",
           (job.dir / "data").string(), "--record", (job.dir / "par.replay").string()})
    args.push_back(std::move(a));
  // The child's output goes to a file beside its replay, for the log when it fails.
  const int output = createNewFile(job.dir / "output.txt");
  if (output < 0)
    why = "cannot make " + (job.dir / "output.txt").string() + ": " + std::strerror(errno);
  else
    why = child_.start(settings_.program.string(), args, output);
  // The child has its own copy of the descriptor, so the parent's is closed whether or not the
  // start worked.
  if (output >= 0) ::close(output);
  if (!why.empty()) {
    engine.log().error("par: cannot start " + settings_.program.string() + ": " + why);
    std::error_code error;
    std::filesystem::remove_all(job.dir, error);
    return;
  }
  // The game comes first: the bot gets what the player's frames leave over.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(child_.pid()), 10);
  ++started_;
  job_ = std::move(job);
}

void ParTimes::collect(Engine& engine, int status) {
  // Copied and cleared first, so poll is free for another maze however the collecting ends.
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
      // A par is kept only if the replay names the maze that was asked for and has at least one
      // step.
      if (run.level != job.level || run.code != job.code || run.steps <= 0)
        why = "the bot's run was of another maze";
      else
        runStore(engine).setPar(job.level, job.code, run.steps);
    } catch (const ReplayError& e) {
      why = e.what();
    }
  }
  if (!why.empty()) {
    std::ifstream in(job.dir / "output.txt");
    std::stringstream out;
    out << in.rdbuf();
    std::string last = out.str();
    // Keeps the log line short: of 1000 bytes of output, the last 300 are shown.
    if (last.size() > 300) last = "…" + last.substr(last.size() - 300);
    engine.log().error("par: no par for " + maze + ": " + why + (last.empty() ? "" : "; it said: " + last));
  }
  std::error_code ignored;
  // Removed last, because both the replay and the output are read from it.
  std::filesystem::remove_all(job.dir, ignored);
}

}  // namespace mz
