// Par times: the bot plays the player's maze in a child process while the level goes on; its
// time is kept once per maze, and a bot that fails gives no par and stops nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "app/par_times.h"
#include "level/level_flags.h"
#include "level/maze_code.h"
#include "platform/core/engine.h"
#include "rules/level_clock.h"
#include "rules/run_store.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace mz {
namespace {

using namespace std::chrono_literals;

// Every ParTimesTest case plays this one maze. The parse result is dereferenced unchecked, so the
// text must stay a valid maze code.
const MazeCode kCode = *MazeCode::parse("6T7S9DX2");

bool logged(const Log& log, const std::string& part) {
  for (const auto& line : log.lines())
    if (line.text.find(part) != std::string::npos) return true;
  return false;
}

class ParTimesTest : public ::testing::Test {
 protected:
  // Selects the level and pins its maze before loading, so the scene loads with both already
  // fixed. Calling it again loads the same maze, which the once-per-maze check relies on.
  void startLevel() {
    LevelFlags::select(1);
    MazeCodes::pin(1, kCode);
    t.load("level1");
  }
  ParTimes::Settings bot() const { return {MAZEROLL_BIN, {"--assets", MAZEROLL_ASSET_DIR}}; }
  // Frames of the level with the par polled in each, as the game's frame loop does, until the
  // child is done.
  void playUntilDone(ParTimes& pars) {
    // The bound ends the loop even if the child hangs: 12000 rounds of at least 10 ms are about
    // two minutes or more. Callers must therefore check the outcome themselves.
    for (int i = 0; i < 12000 && pars.busy(); ++i) {
      pars.poll(*t);
      t.frames(1);
      // The child plays in real time of its own. Without the sleep the rounds could be used up
      // before it is done.
      std::this_thread::sleep_for(10ms);
    }
  }
  test::TestEngine t;
};

TEST_F(ParTimesTest, TheBotsTimeBecomesTheParOnceWhileTheLevelPlaysOn) {
  startLevel();
  ParTimes pars(bot());
  pars.poll(*t);
  ASSERT_EQ(pars.started(), 1);
  EXPECT_TRUE(pars.busy()) << "the poll returned before the bot was done: the level does not wait";
  t->input().pressKey(Key::Up);
  t.frames(30);
  EXPECT_GT(t.find("LevelClock").getComponent<LevelClock>()->steps(), 0)
      << "the level plays while the bot does";
  playUntilDone(pars);
  ASSERT_FALSE(pars.busy());
  const std::optional<long> par = runStore(*t).par(1, kCode.text());
  ASSERT_TRUE(par) << (t->log().lines().empty() ? "" : t->log().lines().back().text);
  EXPECT_GT(*par, 50);

  startLevel();  // the same maze again, in this session and in the next
  pars.poll(*t);
  // A second ParTimes on the same engine stands for the next session: it has no memory of the
  // first bot, only the par in the run store. The sum below must stay 1 + 0.
  ParTimes next(bot());
  next.poll(*t);
  EXPECT_EQ(pars.started() + next.started(), 1) << "a maze's par is computed once";
  EXPECT_EQ(runStore(*t).par(1, kCode.text()), par);
}

TEST_F(ParTimesTest, ABotThatFailsGivesNoParAndTheLevelGoesOn) {
  // Each case pairs the bot's settings with a part of the message its failure must log. The 0s
  // case hits the time limit, and the last one keeps a long limit but sets the fourth setting to
  // 30.
  const struct {
    ParTimes::Settings settings;
    const char* logged;
  } cases[] = {
      {{"/bin/false", {}}, "the bot exited with 1"},
      {{MAZEROLL_BIN, {"--assets", MAZEROLL_ASSET_DIR}, 0s}, "took too long"},
      {{MAZEROLL_BIN, {"--assets", "/nonexistent"}}, "no par for level 1 6T7S9DX2"},
      {{"/nonexistent/mazeroll", {}}, "cannot start"},
      {{MAZEROLL_BIN, {"--assets", MAZEROLL_ASSET_DIR}, 120s, 30}, "the bot did not finish"},
  };
  // The engine and its run store are shared by all cases. As no case may leave a par behind, the
  // next one still has to start a bot for the same maze.
  for (const auto& c : cases) {
    startLevel();
    // Cleared so that a message from an earlier case cannot satisfy this one.
    t->log().clear();
    ParTimes pars(c.settings);
    pars.poll(*t);
    // Lets the 0s limit run out before the next poll.
    std::this_thread::sleep_for(5ms);
    playUntilDone(pars);
    EXPECT_FALSE(runStore(*t).par(1, kCode.text())) << c.logged;
    EXPECT_TRUE(logged(t->log(), c.logged))
        << c.logged << ": " << (t->log().lines().empty() ? "nothing logged" : t->log().lines().back().text);
    EXPECT_EQ(t->sceneName(), "level1");
  }
}

// Whether a process is gone (or only a zombie nobody reaped yet), waiting up to ten seconds.
bool ends(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The line reads "pid (name) state ...", and the name may itself hold spaces or parentheses,
    // so the search runs from the end. In "42 (a) b) Z 1" the last parenthesis is found and the
    // state is two characters on.
    const auto close = line.rfind(')');
    if (close != std::string::npos && line.substr(close + 2, 1) == "Z") return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Another process writes the file, so it may be absent or still empty. Both make the read fail and
// are tried again for about ten seconds; 0 means giving up, and callers assert against it.
pid_t readPid(const std::filesystem::path& file) {
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(file);
    pid_t pid = 0;
    if (in >> pid && pid > 0) return pid;
    std::this_thread::sleep_for(10ms);
  }
  return 0;
}

// TMPDIR pointed at a folder of the test's own for as long as it lives.
struct OwnTemporaryFolder {
  test::TempDir folder{"mazeroll-partmp"};
  std::string saved = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  OwnTemporaryFolder() { ::setenv("TMPDIR", folder.path.c_str(), 1); }
  // Runs before the folder member is destroyed, so TMPDIR no longer points at the folder when that
  // goes. An unset variable was saved as empty and is unset again here.
  ~OwnTemporaryFolder() {
    if (saved.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", saved.c_str(), 1);
  }
};

TEST_F(ParTimesTest, TheBotsFolderIsNewAndPrivateAndAPlantedOneIsNeverWritten) {
  OwnTemporaryFolder tmp;
  // What another user could make first under the old predictable name: its files are links to
  // one of the player's.
  const std::filesystem::path victim = tmp.folder.path / "victim";
  tmp.folder.write("victim", "the player's own file\n");
  ::chmod(victim.c_str(), 0600);
  // The bot is started from this process, so the planted names carry this process's id.
  for (int n = 1; n <= 3; ++n) {
    const auto planted =
        tmp.folder.path / ("mazeroll-par-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    std::filesystem::create_directories(planted);
    for (const char* name : {"output.txt", "par.replay.part", "par.replay"})
      std::filesystem::create_symlink(victim, planted / name);
  }
  startLevel();
  ParTimes pars(bot());
  pars.poll(*t);
  // The folder is looked at while the bot is still running.
  ASSERT_TRUE(pars.busy());
  int ours = 0;
  for (const auto& entry : std::filesystem::directory_iterator(tmp.folder.path)) {
    struct stat st {};
    // lstat does not follow links, so a link would be judged by itself and not by its target.
    ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
    const std::string name = entry.path().filename().string();
    // Tells the bot's folder from the planted ones by length: after the process id come a dash and
    // six characters. With id 4242 that is 13 + 4 + 7 = 24, while a planted "-1" name has 19.
    if (name.starts_with("mazeroll-par-") &&
        name.size() == std::string("mazeroll-par-").size() + std::to_string(::getpid()).size() + 7) {
      ++ours;
      EXPECT_EQ(st.st_mode & 0777, 0700u) << name;
    }
  }
  EXPECT_EQ(ours, 1);
  playUntilDone(pars);
  EXPECT_TRUE(runStore(*t).par(1, kCode.text()));
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "the player's own file\n");
}

TEST(ChildProcessTest, DiesWithItsParentEvenByKill9) {
  test::TempDir dir{"mazeroll-child"};
  const auto pidFile = dir.path / "pid";
  const pid_t game = ::fork();
  if (game == 0) {
    ChildProcess child;
    const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The shell writes its own id and then becomes sleep through exec, which keeps the id. The
    // file therefore names the very process that must die.
    child.start("/bin/sh", {"sh", "-c", "echo $$ > " + pidFile.string() + "; exec sleep 300"}, out);
    // The forked copy must never return into the test runner. It waits here for SIGKILL, which
    // runs no destructors, so ChildProcess cannot rely on its own clean-up.
    for (;;) ::pause();
  }
  const pid_t bot = readPid(pidFile);
  ASSERT_GT(bot, 0);
  ::kill(game, SIGKILL);
  ::waitpid(game, nullptr, 0);
  EXPECT_TRUE(ends(bot)) << "the bot plays on for a game that is gone";
}

TEST(ChildProcessTest, IsStoppedWithEverythingItStarted) {
  test::TempDir dir{"mazeroll-child"};
  const auto pidFile = dir.path / "pid";
  ChildProcess child;
  const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // The shell starts sleep in the background, writes that process's id and waits. This gives a
  // grandchild whose end can be checked apart from the shell's.
  ASSERT_EQ(child.start("/bin/sh", {"sh", "-c", "sleep 300 & echo $! > " + pidFile.string() + "; wait"}, out),
            "");
  ::close(out);
  const pid_t grandchild = readPid(pidFile);
  ASSERT_GT(grandchild, 0);
  const pid_t shell = child.pid();
  child.stop();
  EXPECT_TRUE(ends(shell));
  EXPECT_TRUE(ends(grandchild)) << "what a hung bot started survives it";
}

TEST(ChildProcessTest, AProgramThatCannotRunIsSaidAtTheStart) {
  ChildProcess child;
  EXPECT_EQ(child.start("/nonexistent/mazeroll", {"mazeroll"}, 1), std::strerror(ENOENT));
  EXPECT_FALSE(child.running());
}

TEST(ChildProcessTest, FoldersOfDeadGamesAreRemovedAndOthersKept) {
  OwnTemporaryFolder tmp;
  // This child exits at once and is reaped below. Unreaped, it would stay a zombie and its id
  // would still count as a process.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string live = std::to_string(::getpid());
  // One folder of the dead process, one of this live process, one without a numeric id and one
  // with another prefix. Each holds a file, so removal has to cope with folders that are not
  // empty.
  for (const std::string& name :
       {"mazeroll-par-" + std::to_string(dead) + "-a1b2c3", "mazeroll-par-" + live + "-d4e5f6",
        std::string("mazeroll-par-x-1"), std::string("other-1-2")})
    tmp.folder.write(name + "/output.txt", "left\n");
  // A link under the dead process's name leads to a folder that must stay. It may not be counted
  // as removed, and the file behind it has to survive.
  std::filesystem::create_symlink(tmp.folder.path / "other-1-2",
                                  tmp.folder.path / ("mazeroll-par-" + std::to_string(dead) + "-link"));
  EXPECT_EQ(removeFoldersOfDeadGames("mazeroll-par"), 1);
  EXPECT_FALSE(
      std::filesystem::exists(tmp.folder.path / ("mazeroll-par-" + std::to_string(dead) + "-a1b2c3")));
  for (const std::string& kept : {"mazeroll-par-" + live + "-d4e5f6", std::string("mazeroll-par-x-1"),
                                  std::string("other-1-2/output.txt")})
    EXPECT_TRUE(std::filesystem::exists(tmp.folder.path / kept)) << kept;
}

}  // namespace
}  // namespace mz
