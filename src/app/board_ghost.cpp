/*
 * Turns a board run's replay into a ghost to race: start() writes the replay into a private folder
 * and has a child process play it, and poll() collects the ball's way once the child has ended and
 * loads the level. job_ stands for the one run in work, and stop() ends it by stopping the child
 * and removing the folder. Every failure after the job is made goes through failed(), which also
 * tells the player when a scene is up.
 */
#include "app/board_ghost.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "level/level_flags.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "platform/core/notice_board.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/private_files.h"
#include "platform/ui/ui_language.h"
#include "rules/ghost.h"

namespace mz {
namespace {

constexpr const char* kFolderPrefix = "mazeroll-ghost";

// A file that cannot be opened gives an empty string, which poll() takes as a run that left no
// way.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

BoardGhost::BoardGhost() { removeFoldersOfDeadGames(kFolderPrefix); }

BoardGhost::~BoardGhost() { stop(); }

void BoardGhost::stop() {
  if (!job_) return;
  // The child writes into the folder, so it is stopped before the folder is removed.
  child_.stop();
  std::error_code ignored;
  std::filesystem::remove_all(job_->dir, ignored);
  job_.reset();
}

void BoardGhost::failed(Engine& engine, const std::string& why) {
  engine.log().error("ghost: board run " + std::to_string(job_ ? job_->run.run : 0) + ": " + why);
  stop();
  if (engine.scene()) sayNotice(*engine.scene(), N_("The board run could not be made a ghost"));
}

void BoardGhost::start(Engine& engine, const Watching::BoardRun& run, const std::string& replay) {
  stop();
  std::string why;
  const std::filesystem::path dir =
      makePrivateFolder(kFolderPrefix + ("-" + std::to_string(::getpid())), why);
  if (dir.empty()) {
    engine.log().error("ghost: " + why);
    return;
  }
  // Set before the steps that can fail, so that failed() can name the run and stop() finds the
  // folder to remove.
  job_ = Job{run, dir, std::chrono::steady_clock::now()};
  const int file = createNewFile(dir / "run.replay");
  if (file < 0)
    return failed(engine, "cannot make " + (dir / "run.replay").string() + ": " + std::strerror(errno));
  const bool written = ::write(file, replay.data(), replay.size()) == static_cast<ssize_t>(replay.size());
  ::close(file);
  if (!written) return failed(engine, "cannot write " + (dir / "run.replay").string());
  const std::string program = this->program.string();
  // The child keeps its data inside the private folder, apart from the player's own, and leaves
  // the way in way.txt for poll().
  const std::vector<std::string> args{program,
                                      "--assets",
                                      engine.assets().dir().string(),
                                      "--headless",
                                      "--mute",
                                      "--replay",
                                      (dir / "run.replay").string(),
                                      "--data-dir",
                                      (dir / "data").string(),
                                      "--path-out",
                                      (dir / "way.txt").string()};
  const int output = createNewFile(dir / "output.txt");
  if (output < 0) return failed(engine, "cannot make " + (dir / "output.txt").string());
  why = child_.start(program, args, output);
  ::close(output);
  if (!why.empty()) return failed(engine, "cannot start " + program + ": " + why);
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(child_.pid()), 10);
}

void BoardGhost::poll(Engine& engine) {
  if (!job_) return;
  int status = 0;
  if (!child_.ended(status)) {
    if (std::chrono::steady_clock::now() - job_->began > kTimeout)
      failed(engine, "the run took too long to play");
    return;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string said = readAll(job_->dir / "output.txt");
    // Of 1000 bytes of output the last 300 are logged, from byte 700 on.
    if (said.size() > 300) said = "…" + said.substr(said.size() - 300);
    return failed(engine, "playing it ended with status " + std::to_string(status) + ": " + said);
  }
  const std::string way = readAll(job_->dir / "way.txt");
  if (way.empty()) return failed(engine, "the run left no way to follow");
  // Copied, with the way already read above, before stop() clears the job and deletes the folder.
  // The level is loaded last, so it starts with the ghost, flags and maze set here.
  const Watching::BoardRun run = job_->run;
  stop();
  Ghost::raced = Ghost::Raced{run.level, run.code, way};
  LevelFlags::select(run.level);
  MazeCodes::pin(run.level, *MazeCode::parse(run.code));
  engine.loadSceneNow("level" + std::to_string(run.level));
}

}  // namespace mz
