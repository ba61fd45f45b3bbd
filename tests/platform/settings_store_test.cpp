/*
 * Checks that settings keep their values and types through restarts, kills, damage and loss of the
 * database file, and that a folder which cannot be locked or written is left as it was. Most tests
 * open a store on a temporary folder, close it by leaving a scope and open it again to see what
 * reached the disk; an open store holds the folder's lock, so the order matters. Where a process
 * must die or run as another user, Child starts the store helper and talks to it line by line over
 * pipes. Captured log lines count as results too, since they are what the player is told.
 */
#include "platform/store/settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/settings_file.h"
#include "platform/store/settings_table.h"
#include "rules/run_store.h"
#include "support/temp_dir.h"

// POSIX leaves this declaration to the program. Child passes it on, so the helper runs in the
// environment of the test.
extern char** environ;

namespace mz {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// Reads in binary, so that two copies compare byte for byte. A file that cannot be opened reads as
// empty.
std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Another process with its standard input and output on pipes.
class Child {
 public:
  // Spawns the program with in[0] as its standard input and out[1] as its standard output. The
  // pipes are close-on-exec, so the child keeps only the duplicates made on 0 and 1; if it also
  // inherited the other ends, it would hold its own input open and never see it end.
  explicit Child(const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    // The spawn call wants pointers to non-const characters. They point into argv's strings, which
    // outlive the call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The p variant searches PATH, which setpriv needs, being given without a folder. On failure
    // the pid is set back to -1 so that the destructor sends no signal.
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // The parent must drop its copy of the writing end: a pipe reports its end only when the last
    // writer has closed it, and readAll would otherwise wait for ever.
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  // A child not yet waited for, as after a failed assertion, is killed and reaped here, so that
  // none outlives its test or keeps a folder locked.
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      wait();
    }
    close(toChild_);
    close(fromChild_);
  }

  // One line without its newline; empty at the end of the output.
  std::string readLine() {
    // Reads one byte at a time so as to stop right after the newline. A larger read could swallow
    // the start of the next line, which a later readLine or readAll would then miss.
    std::string line;
    char c;
    while (read(fromChild_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  std::string readAll() {
    std::string all;
    char buffer[4096];
    // Returns when the child has closed its output, normally by exiting. Output written before a
    // kill is still in the pipe and is read.
    for (ssize_t n; (n = read(fromChild_, buffer, sizeof buffer)) > 0;) all.append(buffer, n);
    return all;
  }
  // The joined string is a temporary that lives until the end of the full expression, so the
  // pointer is good for the call. The odd cast discards a result the compiler may insist on using.
  void writeLine(const std::string& line) { (void)!write(toChild_, (line + "\n").data(), line.size() + 1); }
  void kill9() { kill(pid_, SIGKILL); }
  void hangUp() { kill(pid_, SIGHUP); }
  // The exit code, or minus the signal that ended it.
  int wait() {
    int status = 0;
    // The pid is forgotten as it is handed over. Once reaped, its number may be given to another
    // process, which the destructor must not kill.
    waitpid(std::exchange(pid_, -1), &status, 0);
    // An exit with 3 gives 3, while death by SIGKILL, signal 9, gives -9; the sign tells the two
    // apart.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

enum class Kind { Memory, File };
// GoogleTest finds this overload through the namespace of the argument, so it has to stay beside
// the type.
void PrintTo(Kind kind, std::ostream* os) { *os << (kind == Kind::Memory ? "in memory" : "file"); }

// Runs the same test on a store in memory and on one in a file, as both must answer alike.
class SettingsStoreKinds : public ::testing::TestWithParam<Kind> {
 protected:
  std::unique_ptr<SettingsStore> make() {
    return GetParam() == Kind::Memory ? SettingsStore::inMemory() : SettingsStore::open(dir_.path, log_);
  }
  TempDir dir_;
  Log log_;
};

TEST_P(SettingsStoreKinds, ReadsWithDefaultsAndKeepsTypesApart) {
  auto store = make();
  EXPECT_EQ(store->getInt("Score", 7), 7);
  EXPECT_EQ(store->getString("FirstTimeRater", "absent"), "absent");
  EXPECT_FALSE(store->hasKey("Score"));

  store->setInt("Score", 0);  // a stored zero is not the same as absent
  store->setString("FirstTimeRater", "no");
  store->endFrame();
  EXPECT_TRUE(store->hasKey("Score"));
  EXPECT_EQ(store->getInt("Score", 7), 0);
  EXPECT_EQ(store->getString("FirstTimeRater", "absent"), "no");

  // Asking under the other type answers with the default, as for an absent key; nothing is
  // converted, not even 0 to text.
  EXPECT_EQ(store->getString("Score", "other type"), "other type");
  EXPECT_EQ(store->getInt("FirstTimeRater", 5), 5);

  // A key has one value and one type: storing the text "21" replaces the integer, so the integer
  // reads as its default again.
  store->setString("Score", "21");
  EXPECT_EQ(store->getInt("Score", 5), 5);
  EXPECT_EQ(store->getString("Score", ""), "21");
}

// The first argument is empty, so the suite has no prefix. The names returned become part of the
// test names and may hold letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(, SettingsStoreKinds, ::testing::Values(Kind::Memory, Kind::File),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "File"; });

// The game rewrites every key every frame; only a real change may reach the file.
TEST(SettingsTable, UnchangedWritesLeaveNoKeyDirty) {
  SettingsTable table;
  // Stands for a value read from the file: it is present but not dirty, and so it is missing from
  // the first take below.
  table.load("Loaded", SettingValue{4});
  table.setInt("Coins", 10);
  table.setString("Name", "ball");
  std::vector<std::string> taken;
  // Collects the dirty keys and leaves them clean, which is why a second call with no change
  // between returns nothing.
  auto take = [&] {
    taken.clear();
    table.takeDirty([&](const SettingsTable::Entry& e) { taken.push_back(e.key); });
    return taken;
  };
  EXPECT_EQ(take(), (std::vector<std::string>{"Coins", "Name"}));

  for (int frame = 0; frame < 3; ++frame) {
    table.setInt("Loaded", 4);
    table.setInt("Coins", 10);
    table.setString("Name", "ball");
    EXPECT_FALSE(table.hasDirty()) << "frame " << frame;
  }
  EXPECT_EQ(take(), std::vector<std::string>{});

  // Three writes, one new value: only Coins goes from 10 to 11, so it alone may be dirty.
  table.setInt("Coins", 11);
  table.setString("Name", "ball");
  table.setInt("Loaded", 4);
  EXPECT_EQ(take(), std::vector<std::string>{"Coins"});
  // The same key under the other type is a change.
  table.setString("Loaded", "4");
  EXPECT_EQ(take(), std::vector<std::string>{"Loaded"});
}

// A revision stands while nothing changes, and no other table or moment has it.
TEST(SettingsTable, RevisionMovesOnlyWithAChange) {
  SettingsTable table, other;
  // Two tables with the same contents, here none, must still differ, or a reader that remembers a
  // revision could take one table for the other.
  EXPECT_NE(table.revision(), other.revision());
  table.setInt("Coins", 10);
  const std::uint64_t seen = table.revision();
  table.setInt("Coins", 10);
  EXPECT_EQ(table.revision(), seen);
  table.setInt("Coins", 11);
  EXPECT_NE(table.revision(), seen);
  table.setInt("Coins", 10);
  EXPECT_NE(table.revision(), seen) << "the same values again, but a different moment";
  other.setInt("Coins", 10);
  EXPECT_NE(other.revision(), table.revision());
}

TEST(SettingsStoreFile, KeepsValuesAcrossRestarts) {
  TempDir dir;
  Log log;
  log.setCapture(true);
  // The length is given because a string made from the literal alone would stop at the zero byte
  // and hold just "a".
  const std::string withNul("a\0b", 3);
  {
    auto store = SettingsStore::open(dir.path, log);
    store->setInt("Score", 21);
    store->setInt("Score1", -3);
    store->setInt("Low", INT_MIN);
    store->setInt("High", INT_MAX);
    store->setInt("Zero", 0);
    store->setString("CounterRater", "5");
    store->setString("Empty", "");
    store->setString("WithNul", withNul);
    store->setInt("Retyped", 1);
    // Ends a frame between the two writes to Retyped, so the key goes through as an integer first
    // and then has to change its type.
    store->endFrame();
    store->setString("Retyped", "text");
    store->setInt("Score", 22);
    // No flush: closing the store commits the last frame.
  }
  auto store = SettingsStore::open(dir.path, log);
  EXPECT_EQ(store->getInt("Score", 0), 22);
  EXPECT_EQ(store->getInt("Score1", 0), -3);
  EXPECT_EQ(store->getInt("Low", 0), INT_MIN);
  EXPECT_EQ(store->getInt("High", 0), INT_MAX);
  EXPECT_TRUE(store->hasKey("Zero"));
  EXPECT_EQ(store->getString("CounterRater", ""), "5");
  EXPECT_EQ(store->getString("Empty", "absent"), "");
  EXPECT_EQ(store->getString("WithNul", ""), withNul);
  EXPECT_EQ(store->getString("Retyped", ""), "text");
  // The old integer must be gone and not lie beside the text, so the default comes back.
  EXPECT_EQ(store->getInt("Retyped", -1), -1);
  EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsStoreFile, CommitsAFrameWithoutBeingAsked) {
  TempDir dir;
  // The helper writes one frame, reports it and stays alive, so the commit has to come from the
  // store's own delay and not from closing.
  Child game({STORE_HELPER, "one-frame", dir.path});
  ASSERT_EQ(game.readLine(), "ended");
  std::this_thread::sleep_for(std::chrono::seconds(1));  // many times the commit delay
  // SIGKILL gives the process no chance to flush, so whatever is found below was committed before
  // it.
  game.kill9();
  game.wait();
  Log log;
  EXPECT_EQ(SettingsStore::open(dir.path, log)->getInt("a", 0), 42);
}

// Kills a writing game at random moments. After each kill the file holds one whole frame
// (all counters equal) and nothing older than what the game saw committed, and every run the
// game finished before its last acknowledged frame.
TEST(SettingsStoreFile, SurvivesKillsWithWholeFrames) {
  const char* longRun = std::getenv("MAZEROLL_LONG_TESTS");
  // The long run makes ten times as many kills and has to be asked for with the value 1 exactly.
  const int kills = longRun && std::string(longRun) == "1" ? 3000 : 300;
  TempDir dir;
  // A fixed seed gives the same delays on each run. Where a kill lands still depends on the
  // machine.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delayUs(0, 25000);
  // Both figures carry over from game to game, since all of them write to the same folder: what
  // one game has committed, the next may not lose.
  int onDisk = 0;
  int runsAcknowledged = 0;
  for (int kill = 0; kill < kills; ++kill) {
    // Starts from what the last game left, so even a game killed before its first commit may not
    // set the file back.
    int acknowledged = onDisk;
    // Every fifth game is ended by SIGHUP (its terminal closed): it commits its last frame.
    const bool hangUp = kill % 5 == 2;
    std::optional<int> lastFrame;
    {
      Child game({STORE_HELPER, "write", dir.path});
      // Every tenth game lives long enough to commit even on a slow or loaded machine.
      const int lifeUs = kill % 10 == 9 ? 200000 : delayUs(random);
      std::this_thread::sleep_for(std::chrono::microseconds(lifeUs));
      if (hangUp)
        game.hangUp();
      else
        game.kill9();
      // Read after the signal: the output ends when the process does, so this returns every
      // acknowledgement it managed to write.
      std::istringstream acks(game.readAll());
      for (std::string line; std::getline(acks, line);) {
        // The last frame is announced as "final 123"; the number starts after the six characters
        // of the prefix. It is kept apart, because it must match the file exactly and is no
        // acknowledgement of a run.
        if (hangUp && line.starts_with("final ")) {
          lastFrame = std::stoi(line.substr(6));
          continue;
        }
        // Other output, such as an error message from the helper, would not be digits and stops
        // the test with the line shown.
        ASSERT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
        if (!line.empty()) {
          // The numbers are taken in order, so the last one stays. Each acknowledged frame also
          // stands for one finished run.
          acknowledged = std::stoi(line);
          ++runsAcknowledged;
        }
      }
      const int code = game.wait();
      // A hang-up before the handler is in place ends the process as SIGHUP does by default.
      if (hangUp && code != -SIGHUP) {
        ASSERT_EQ(code, 0) << "hang-up at " << kill;
        ASSERT_TRUE(lastFrame) << "no final frame after the hang-up at " << kill;
      }
      if (!hangUp) {
        ASSERT_EQ(code, -SIGKILL);
      }
    }
    Log log;
    log.setCapture(true);
    log.setQuiet(true);
    auto store = SettingsStore::open(dir.path, log);
    // One frame writes the same number to a, b, c and, as text, to s. If they differ, part of a
    // frame was committed without the rest.
    const int a = store->getInt("a", 0);
    ASSERT_EQ(store->getInt("b", 0), a) << "torn frame after kill " << kill;
    ASSERT_EQ(store->getInt("c", 0), a) << "torn frame after kill " << kill;
    ASSERT_EQ(store->getString("s", "0"), std::to_string(a)) << "torn frame after kill " << kill;
    // More than acknowledged is fine: the game may die after a commit and before it has reported
    // it. Less means a commit was lost.
    ASSERT_GE(a, acknowledged) << "lost a committed frame at kill " << kill;
    if (lastFrame) {
      ASSERT_EQ(a, *lastFrame) << "the hang-up at " << kill << " lost its last frame";
    }
    // Opened on the store already open and not on the folder, whose lock that store holds.
    auto runs = RunStore::open(*store, log);
    ASSERT_GE(runs->count(), runsAcknowledged) << "lost a finished run at kill " << kill;
    // Takes the real count, not the acknowledged one, since a run can be on disk without having
    // been reported. The next game must keep that one as well.
    runsAcknowledged = runs->count();
    ASSERT_TRUE(log.lines().empty()) << log.lines()[0].text;
    onDisk = a;
  }
  // Guards against passing for nothing: were the games killed before they wrote, every check above
  // would hold at zero.
  EXPECT_GT(onDisk, kills / 10);  // the games got well past their first frames
}

// A way to spoil a closed database file, with the name it has in the test list.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> apply;
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

class SettingsStoreDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(SettingsStoreDamagedFile, IsMovedAsideAndTheStoreStartsEmpty) {
  TempDir dir;
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  {
    auto store = SettingsStore::open(dir.path, log);
    // About 30000 bytes of values spread the table over several pages, so cutting the file in half
    // or scribbling on one page hits real data.
    for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(100, 'x'));
  }
  const fs::path file = dir.path / "settings.db";
  GetParam().apply(file);
  // Taken after the damage, as the file set aside must hold exactly these bytes: a player may
  // still rescue something from them.
  const std::string damaged = contentsOf(file);

  {
    auto store = SettingsStore::open(dir.path, log);
    EXPECT_FALSE(store->hasKey("key0"));
    store->setInt("Score", 3);
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, Log::Level::Error);
  EXPECT_NE(log.lines()[0].text.find("damaged"), std::string::npos) << log.lines()[0].text;
  std::vector<fs::path> moved;
  for (const auto& entry : fs::directory_iterator(dir.path))
    if (entry.path().filename().string().starts_with("settings.db.corrupt-")) moved.push_back(entry.path());
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(contentsOf(moved[0]), damaged);
  // The message must give the new path, or the player could not find the old settings.
  EXPECT_NE(log.lines()[0].text.find(moved[0].string()), std::string::npos);

  // The second opening finds the new, whole file: it holds the value written after the damage and
  // has nothing to report.
  log.clear();
  EXPECT_EQ(SettingsStore::open(dir.path, log)->getInt("Score", 0), 3);
  EXPECT_TRUE(log.lines().empty());
}

// Opening for both reading and writing keeps the rest of the file; opening for output alone would
// empty it.
void overwrite(const fs::path& file, std::streamoff at, const std::string& bytes) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An SQLite file starts with a header of 100 bytes, so a cut to 60 leaves it incomplete. The
// scribble leaves the header whole: it starts at byte 8200 and ends before 11200, inside the third
// page if pages have 4096 bytes, so the fault shows only when the pages are checked.
INSTANTIATE_TEST_SUITE_P(
    , SettingsStoreDamagedFile,
    ::testing::Values(
        Damage{"NotADatabase",
               [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << std::string(8192, 'z'); }},
        Damage{"CutInTheHeader", [](const fs::path& f) { fs::resize_file(f, 60); }},
        Damage{"CutInHalf", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        Damage{"ScribbledPage",
               [](const fs::path& f) { overwrite(f, 2 * 4096 + 8, std::string(3000, '\xab')); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreLock, RefusesASecondGameOnTheSameFolder) {
  TempDir dir;
  Log log;
  auto store = SettingsStore::open(dir.path, log);
  try {
    // The lock must hold within one process too, not only against another one.
    SettingsStore::open(dir.path, log);
    ADD_FAILURE() << "a second store opened on a folder in use";
  } catch (const StoreLockedError& e) {
    EXPECT_NE(std::string(e.what()).find(dir.path.string()), std::string::npos) << e.what();
  }
  {
    Child other({STORE_HELPER, "try-open", dir.path});
    const std::string message = other.readAll();
    // The helper answers a locked folder with exit code 3, and with 0 when it can open the store,
    // as seen after the reset below.
    EXPECT_EQ(other.wait(), 3);
    EXPECT_NE(message.find(dir.path.string()), std::string::npos) << message;
  }
  // Closing the store releases the lock, so the next process gets in without anything being
  // deleted by hand.
  store.reset();
  Child after({STORE_HELPER, "try-open", dir.path});
  EXPECT_EQ(after.wait(), 0);
}

// Root ignores permissions, so as root the store helper runs as nobody, from a folder of root's
// holding a store with a = 1 and s = "kept".
class StoreAsOtherUser : public ::testing::Test {
 protected:
  // Prepares a folder that the helper can enter, with a copy of the helper in it, because the
  // build folder may be closed to the other user. The store is local and closes at the end, which
  // frees the lock before a test starts its child.
  void SetUp() override {
    if (geteuid() == 0) {
      if (std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "setpriv is not available";
      // Put in front of the helper's own arguments. When the tests do not run as root it stays
      // empty and the helper runs as the same user, whom permissions already bind.
      asOtherUser = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    }
    fs::permissions(root.path, fs::perms(0755));
    fs::copy_file(STORE_HELPER, helper);
    fs::permissions(helper, fs::perms(0755));
    Log log;
    auto store = SettingsStore::open(data, log);
    store->setInt("a", 1);
    store->setString("s", "kept");
  }

  std::vector<std::string> helperArgs(const std::string& mode) const {
    std::vector<std::string> argv = asOtherUser;
    for (const std::string& a : {helper.string(), mode, data.string()}) argv.push_back(a);
    return argv;
  }

  std::vector<std::string> asOtherUser;
  TempDir root;
  // This path and the next are built from root, so they must be declared after it.
  const fs::path helper = root.path / "store_helper";
  const fs::path data = root.path / "data";
};

TEST_F(StoreAsOtherUser, UnwritableFolderKeepsValuesInMemoryAndTheFileIntact) {
  Log log;
  // Nobody may create a file in the folder now, which SQLite needs for its -wal, while reading
  // still works.
  fs::permissions(data, fs::perms(0555));
  const std::string before = contentsOf(data / "settings.db");

  Child game(helperArgs("unwritable"));
  EXPECT_EQ(game.readLine(), "loaded 1 kept");
  EXPECT_EQ(game.readLine(), "holds 3");
  // The helper changes its values in frame after frame, but the failure is told once and not for
  // each of them.
  const std::string error = game.readLine();  // one error for a hundred changed frames
  EXPECT_TRUE(error.starts_with("error settings store: cannot write " + (data / "settings.db").string()))
      << error;
  EXPECT_EQ(game.readLine(), "waiting");
  // The helper is waiting for a line at this point, so the file is compared while the game still
  // runs with its values unsaved.
  EXPECT_EQ(contentsOf(data / "settings.db"), before);

  // Opens the folder as well as the file, since files are made beside the database. The same
  // process must then recover without a restart.
  fs::permissions(data, fs::perms(0777));
  fs::permissions(data / "settings.db", fs::perms(0666));
  game.writeLine("go");
  const std::string recovered = game.readLine();
  EXPECT_TRUE(recovered.starts_with("info settings store: saving to")) << recovered;
  EXPECT_EQ(game.readAll(), "");
  EXPECT_EQ(game.wait(), 0);

  auto store = SettingsStore::open(data, log);
  // The value set after the recovery is on disk, and so is the text that was never changed.
  EXPECT_EQ(store->getInt("a", 0), 4);
  EXPECT_EQ(store->getString("s", ""), "kept");
}

// Fixtures written by the sqlite3 shell, as a player's other tools would leave them.
void sql(const fs::path& file, const std::string& statements) {
  // The shell sees the statements between double quotes, so they may use single quotes for SQL
  // text but no double quotes, dollar signs or backquotes.
  const std::string command = "sqlite3 '" + file.string() + "' \"" + statements + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string sqlOut(const fs::path& file, const std::string& select) {
  const std::string command = "sqlite3 '" + file.string() + "' \"" + select + "\"";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::string logText(const Log& log) {
  std::string text;
  for (const Log::Line& line : log.lines()) text += line.text + "\n";
  return text;
}

// A way for the database to vanish from under an open store. Unlike Damage it is handed the
// folder, since the folder itself may go.
struct Loss {
  const char* name;
  std::function<void(const fs::path& dir)> apply;
};
void PrintTo(const Loss& loss, std::ostream* os) { *os << loss.name; }

class SettingsStoreLostFile : public ::testing::TestWithParam<Loss> {};

// The whole record lands in the new file, not only what changed after the loss.
TEST_P(SettingsStoreLostFile, IsWrittenAgainInFullAtThePath) {
  TempDir dir;
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  auto store = SettingsStore::open(dir.path, log);
  store->setInt("Score", 12);
  store->setString("FirstTimeRater", "no");
  // Saves the first two values before the loss, so the table has nothing dirty left to write for
  // them.
  store->flush();
  GetParam().apply(dir.path);
  // Only this key changes after the loss. Were just the changes written, the new file would lack
  // Score and FirstTimeRater.
  store->setInt("Score1", 30);
  store->flush();
  // The loss, and perhaps the lost file's -wal moved out of the new file's way.
  ASSERT_GE(log.lines().size(), 1u) << logText(log);
  ASSERT_LE(log.lines().size(), 2u) << logText(log);
  EXPECT_NE(log.lines()[0].text.find("deleted or replaced"), std::string::npos) << log.lines()[0].text;
  // Losing the file costs the player nothing here, so it is reported as information and not as an
  // error.
  for (const Log::Line& line : log.lines()) EXPECT_EQ(line.level, Log::Level::Info) << line.text;
  store.reset();

  Log after;
  auto reopened = SettingsStore::open(dir.path, after);
  EXPECT_EQ(reopened->getInt("Score", 0), 12);
  EXPECT_EQ(reopened->getInt("Score1", 0), 30);
  EXPECT_EQ(reopened->getString("FirstTimeRater", ""), "no");
  // One case renames the folder to a name beside it, outside the temporary folder. For the other
  // cases there is nothing to remove.
  fs::remove_all(dir.path.string() + "-moved");
}

INSTANTIATE_TEST_SUITE_P(
    , SettingsStoreLostFile,
    ::testing::Values(Loss{"FileDeleted",
                           [](const fs::path& d) {
                             for (const char* f : {"settings.db", "settings.db-wal", "settings.db-shm"})
                               fs::remove(d / f);
                           }},
                      Loss{"FolderRemoved", [](const fs::path& d) { fs::remove_all(d); }},
                      Loss{"FolderMovedAway",
                           [](const fs::path& d) { fs::rename(d, d.string() + "-moved"); }},
                      Loss{"FileReplaced",
                           [](const fs::path& d) {
                             // Builds a real settings file elsewhere with Score 99; its store
                             // closes at the end of the statement, before the rename. Reading 12
                             // afterwards shows that the running game's values won.
                             TempDir other;
                             Log log;
                             SettingsStore::open(other.path, log)->setInt("Score", 99);
                             fs::rename(other.path / "settings.db", d / "settings.db");
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreFile, FindsItsFileGoneWhenItQuitsWithNothingChanged) {
  TempDir dir;
  Log log;
  log.setQuiet(true);
  {
    auto store = SettingsStore::open(dir.path, log);
    store->setInt("Score", 5);
    store->flush();
    // The flush left nothing to save, so closing has to look for the file itself; without that
    // look the settings would be gone at the next start.
    fs::remove(dir.path / "settings.db");
  }
  EXPECT_EQ(SettingsStore::open(dir.path, log)->getInt("Score", 0), 5);
}

TEST(SettingsStoreLock, NeverWritesThroughASymbolicLink) {
  for (const char* linked : {"mazeroll.lock", "settings.db"}) {
    SCOPED_TRACE(linked);
    TempDir dir;
    TempDir elsewhere;
    // The target lies in another folder and holds text that any write through the link would
    // change.
    const fs::path target = elsewhere.path / "precious";
    std::ofstream(target) << "keep me";
    fs::create_symlink(target, dir.path / linked);
    Log log;
    log.setCapture(true);
    log.setQuiet(true);
    {
      auto store = SettingsStore::open(dir.path, log);
      store->setInt("Score", 3);
      store->flush();
      // With saving refused, the one value stays in memory and is counted, together with the path
      // it should have gone to.
      EXPECT_EQ(store->unsaved().count, 1u);
      EXPECT_EQ(store->unsaved().file, dir.path / "settings.db");
    }
    EXPECT_EQ(contentsOf(target), "keep me");
    ASSERT_GE(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].text.find((dir.path / linked).string() + " is a symbolic link"),
              std::string::npos)
        << log.lines()[0].text;
    // This message comes as the store closes, which is why the lines are read after the scope has
    // ended.
    EXPECT_NE(log.lines().back().text.find("1 changed settings could not be saved"), std::string::npos)
        << log.lines().back().text;
  }
}

struct OddRow {
  const char* key;
  const char* type;
  const char* value;                 // as SQL
  std::optional<SettingValue> read;  // empty: set aside
};

TEST(SettingsStoreFile, ConvertsWhatConvertsExactlyAndSetsTheRestAside) {
  // Values pass only if nothing is lost: the text '54' and the number 7.0 are whole integers,
  // while 2.5, '5 coins' and 2^40, which does not fit an int, are not. The type "bool" is unknown,
  // so its row is set aside although the value is plain text.
  const std::vector<OddRow> rows{
      {"Score", "int", "'54'", 54},
      {"Score01", "int", "7.0", 7},
      {"Score1", "int", "-3", -3},
      {"Score2", "int", "1099511627776", std::nullopt},  // 2^40
      {"Score3", "int", "'5 coins'", std::nullopt},
      {"Score4", "int", "2.5", std::nullopt},
      {"Score5", "int", "NULL", std::nullopt},
      {"CounterRater", "string", "5", std::string("5")},
      {"FirstTimeRater", "bool", "'no'", std::nullopt},
  };
  TempDir dir;
  const fs::path file = dir.path / "settings.db";
  // The value column is declared without a type, so SQLite stores each value as it is written and
  // '54' stays text.
  std::string statements = "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);";
  for (const OddRow& r : rows)
    statements +=
        std::string("INSERT INTO settings VALUES('") + r.key + "', '" + r.type + "', " + r.value + ");";
  sql(file, statements);

  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  {
    auto store = SettingsStore::open(dir.path, log);
    for (const OddRow& r : rows) {
      SCOPED_TRACE(r.key);
      if (!r.read)
        EXPECT_FALSE(store->hasKey(r.key));
      else if (const int* n = std::get_if<int>(&*r.read))
        EXPECT_EQ(store->getInt(r.key, -1), *n);
      else
        EXPECT_EQ(store->getString(r.key, ""), std::get<std::string>(*r.read));
    }
    store->setInt("Score2", 0);  // the game writes its default over the key: the odd value stays aside
  }
  ASSERT_EQ(log.lines().size(), 1u) << logText(log);  // told once
  const std::string& told = log.lines()[0].text;
  EXPECT_NE(told.find("5 stored values"), std::string::npos) << told;
  EXPECT_NE(told.find("Score2 = int 1099511627776"), std::string::npos) << told;
  EXPECT_NE(told.find("Score3 = int '5 coins'"), std::string::npos) << told;
  // The shell separates columns with a bar and prints NULL as nothing, hence the bare "Score5|".
  // Score2 still shows its old value, although the game has since written 0 under that key.
  EXPECT_EQ(sqlOut(file, "SELECT key, value FROM settings_aside ORDER BY key"),
            "FirstTimeRater|no\nScore2|1099511627776\nScore3|5 coins\nScore4|2.5\nScore5|\n");

  // The odd rows have left the settings table, so a second start finds nothing to tell.
  log.clear();
  SettingsStore::open(dir.path, log);
  EXPECT_TRUE(log.lines().empty()) << logText(log);
}

TEST(SettingsStoreFile, RebuildsATableOfAnotherShapeInPlace) {
  // The first shape allows a key twice, and of 3 and 8 the later row must win. The second has
  // columns the store does not know.
  const std::vector<std::pair<const char*, const char*>> shapes{
      {"NoPrimaryKey",
       "CREATE TABLE settings(key TEXT, type TEXT, value);"
       "INSERT INTO settings VALUES('Score', 'int', 3), ('Score', 'int', 8), ('Score1', 'int', 40);"},
      {"ExtraColumns",
       "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT, value, note TEXT, changed INT);"
       "INSERT INTO settings VALUES('Score', 'int', 8, 'x', 1), ('Score1', 'int', 40, NULL, 2);"},
  };
  for (const auto& [name, statements] : shapes) {
    SCOPED_TRACE(name);
    TempDir dir;
    sql(dir.path / "settings.db", statements);
    Log log;
    log.setCapture(true);
    log.setQuiet(true);
    {
      auto store = SettingsStore::open(dir.path, log);
      EXPECT_EQ(store->getInt("Score", 0), 8);
      EXPECT_EQ(store->getInt("Score1", 0), 40);
      store->setInt("Score2", 1);
    }
    ASSERT_EQ(log.lines().size(), 1u) << logText(log);
    EXPECT_NE(log.lines()[0].text.find("rebuilt it in place"), std::string::npos) << log.lines()[0].text;
    // The data could be read, so the file is mended where it is and no copy is set aside as
    // corrupt.
    for (const auto& entry : fs::directory_iterator(dir.path))
      EXPECT_FALSE(entry.path().filename().string().starts_with("settings.db.corrupt")) << entry.path();
    auto store = SettingsStore::open(dir.path, log);
    EXPECT_EQ(store->getInt("Score", 0), 8);
    EXPECT_EQ(store->getInt("Score2", 0), 1);
  }
}

// A killed game leaves its newest commit in settings.db-wal.
void leaveWal(const fs::path& dir) {
  Child game({STORE_HELPER, "one-frame", dir});
  ASSERT_EQ(game.readLine(), "ended");
  // Leaves the store time to commit by itself before the kill. An orderly close would normally
  // fold the -wal into the database and remove it.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  game.kill9();
  game.wait();
  ASSERT_TRUE(fs::exists(dir / "settings.db-wal"));
}

TEST(SettingsStoreFile, NeverReplaysAWalOfAnotherFile) {
  TempDir dir;
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  {
    auto store = SettingsStore::open(dir.path, log);
    store->setInt("a", 7);
    // A key the other file does not have, to show that this file's own contents survive as well.
    store->setInt("mine", 1);
  }
  TempDir other;
  {
    auto store = SettingsStore::open(other.path, log);
    store->setInt("a", 1);
  }
  leaveWal(other.path);  // other's file now has a = 42 in its -wal only
  fs::copy_file(other.path / "settings.db-wal", dir.path / "settings.db-wal");

  {
    auto store = SettingsStore::open(dir.path, log);
    // Replaying the other file's -wal here would have brought in its 42.
    EXPECT_EQ(store->getInt("a", 0), 7);
    EXPECT_EQ(store->getInt("mine", 0), 1);
  }
  ASSERT_EQ(log.lines().size(), 1u) << logText(log);
  EXPECT_NE(log.lines()[0].text.find("belonged to another file"), std::string::npos) << log.lines()[0].text;
  // The stray -wal is renamed, not deleted, as it may hold the only copy of someone's last commit.
  bool kept = false;
  for (const auto& entry : fs::directory_iterator(dir.path))
    kept |= entry.path().filename().string().starts_with("settings.db-wal.foreign-");
  EXPECT_TRUE(kept);

  // Its own -wal after a kill is still replayed.
  log.clear();
  EXPECT_EQ(SettingsStore::open(other.path, log)->getInt("a", 0), 42);
  EXPECT_TRUE(log.lines().empty()) << logText(log);
}

// A folder where the lock file cannot be made: the game must not write unlocked.
TEST_F(StoreAsOtherUser, AFolderThatCannotBeLockedIsReadButNeverWritten) {
  // The lock file is removed and cannot be made again, while the database itself is left writable;
  // what holds the game back must be the missing lock.
  fs::remove(data / "mazeroll.lock");
  fs::permissions(data / "settings.db", fs::perms(0666));
  fs::permissions(data, fs::perms(0555));
  const std::string before = contentsOf(data / "settings.db");

  Child game(helperArgs("read"));
  EXPECT_EQ(game.readLine(), "1 kept");
  const std::string error = game.readLine();
  EXPECT_TRUE(error.starts_with("error settings store: cannot open " + (data / "mazeroll.lock").string()))
      << error;
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;  // not "No such file"
  EXPECT_NE(error.find("not saved"), std::string::npos) << error;
  EXPECT_EQ(game.wait(), 0);
  EXPECT_EQ(contentsOf(data / "settings.db"), before);
  // Gives the owner the right to remove files from the folder again, which the clean-up needs.
  fs::permissions(data, fs::perms(0755));
}

// The unlocked read copies the file to a scratch folder: one planted under a predictable name
// (a link to a folder another user reads) must never receive the copy.
TEST_F(StoreAsOtherUser, TheUnlockedReadCopiesIntoAFolderOfItsOwn) {
  fs::remove(data / "mazeroll.lock");
  fs::permissions(data / "settings.db", fs::perms(0666));
  fs::permissions(data, fs::perms(0555));
  const fs::path tmp = root.path / "tmp", theirs = root.path / "theirs";
  fs::create_directories(tmp);
  fs::create_directories(theirs);
  fs::permissions(tmp, fs::perms(0777));
  fs::permissions(theirs, fs::perms(0777));
  long last = 0;
  // The last process number the kernel gave out, from which the helper's own can be foreseen.
  std::ifstream("/proc/sys/kernel/ns_last_pid") >> last;
  // Plants a link for each of the next 399 numbers: after 1000, for 1001 to 1399. The range is
  // wide because setpriv and other programs on the machine may use up numbers too.
  for (long pid = last + 1; pid < last + 400; ++pid)
    fs::create_directory_symlink(theirs, tmp / ("mazeroll-unlocked-" + std::to_string(pid)));

  std::vector<std::string> argv = asOtherUser;
  // Here env sits between setpriv and the helper and points the helper's temporary files at the
  // prepared folder.
  for (const std::string& a :
       {std::string("env"), "TMPDIR=" + tmp.string(), helper.string(), std::string("read"), data.string()})
    argv.push_back(a);
  Child game(argv);
  EXPECT_EQ(game.readLine(), "1 kept");
  // Skips the message about the missing lock, which the test above checks.
  game.readLine();
  EXPECT_EQ(game.wait(), 0);
  EXPECT_TRUE(fs::is_empty(theirs)) << "the player's settings were copied into a planted folder";
  fs::permissions(data, fs::perms(0755));
}

TEST_F(StoreAsOtherUser, ReadsTheNewestCommitsFromAWalInAReadOnlyFolder) {
  leaveWal(data);
  // SQLite keeps its index of the -wal in this file. It cannot be made again in a read-only
  // folder, so the newest commit has to be reached without it.
  fs::remove(data / "settings.db-shm");
  for (const auto& entry : fs::directory_iterator(data)) fs::permissions(entry.path(), fs::perms(0444));
  fs::permissions(data, fs::perms(0555));

  Child game(helperArgs("read"));
  // 42 is in the -wal alone; reading just the main file would give the 1 stored by SetUp.
  EXPECT_EQ(game.readLine(), "42 kept");
  const std::string error = game.readLine();
  EXPECT_TRUE(error.starts_with("error settings store: cannot write")) << error;
  EXPECT_EQ(game.wait(), 0);
  fs::permissions(data, fs::perms(0755));
}

}  // namespace
}  // namespace mz
