// The board server as a player meets it: runs the bot recorded, sent with `mazeroll --submit`,
// played again by the server and ranked as it saw them; forged and foreign runs refused with
// the reason; the boards as JSON and as a page a browser shows without script.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/board_client.h"
#include "level/daily_maze.h"
#include "platform/core/log.h"
#include "platform/net/player_key.h"
#include "platform/store/settings_store.h"
#include "platform/store/upload_queue.h"
#include "postgres_for_test.h"
#include "replay/replay_file.h"
#include "server/cross_origin.h"
#include "server/storage.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace mz {
namespace {

using nlohmann::json;

// Binds to port 0 on the loopback address, which makes the kernel choose a free port, and reads
// the choice back with getsockname. The socket is closed again so that the server can bind that
// number itself.
int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // Value initialisation leaves sin_port at 0, the value that asks the kernel to pick; the port
  // therefore needs no line of its own below.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // getsockname reads this as the room available and overwrites it with the length it filled in,
  // so it must hold the full size before the call.
  socklen_t size = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(s);
  return ntohs(a.sin_port);
}

// Opened as binary so that the string holds exactly the bytes on disk: the tests hash it, sign it
// and compare it with what the server sends back. A file that cannot be opened gives an empty
// string.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line of `text` that starts with `head`, replaced by `line`.
std::string withLine(const std::string& text, const std::string& head, const std::string& line) {
  // The search includes the newline before `head`, so only a whole line start matches and the
  // first line of the text can't be the target; the +1 then steps onto the line itself. `head`
  // must be present and its line must end in a newline. With "code " as head, "coins 0" is passed
  // over and "code CMBJ434A" is replaced.
  const size_t at = text.find("\n" + head) + 1;
  const size_t end = text.find('\n', at);
  // `end` points at the newline that closes the old line, and it is kept, so `line` is given
  // without one.
  return text.substr(0, at) + line + text.substr(end);
}

// Bot runs recorded once for all the tests of this program.
struct Recordings {
  test::TempDir dir{"mazeroll-server-runs"};
  // The file name is the cache key: once the file exists `args` is ignored, so one name must stand
  // for one set of arguments. Each recording plays in its own "data-" folder, so settings left by
  // one do not reach another.
  std::filesystem::path record(const std::string& name, const std::string& args) {
    const auto file = dir.path / name;
    if (std::filesystem::exists(file)) return file;
    const auto run =
        test::runGame("--headless --mute --autoplay --levels 1 --data-dir " +
                      (dir.path / ("data-" + name)).string() + " " + args + " --record " + file.string());
    // Not fatal, because a function that returns a value cannot use ASSERT; after a failed
    // recording the path still goes back and the caller's own loading meets the missing file.
    EXPECT_EQ(run.code, 0) << run.output;
    return file;
  }
  // A function-local static is built at the first call and kept until the program ends, so the
  // folder outlives each test that reads from it.
  static Recordings& get() {
    static Recordings r;
    return r;
  }
};

// Most tests share this one run, so a change of its level or seed reaches all their expected
// frames, steps and boards. Callers read the file and write altered copies elsewhere.
std::filesystem::path levelOneRun() {
  return Recordings::get().record("level1.replay", "--scene level1 --seed 2");
}

// Runs the real server program as a child process on a loopback port. googletest makes a new
// fixture object for each test, so folder, database file, port and process belong to one test;
// within it, start() and stop() may alternate, and the folder stays.
class BoardServer : public ::testing::Test {
 protected:
  // A data folder whose player has turned "Share my runs" on.
  std::filesystem::path sharingDataDir(const std::string& name) {
    const auto data = dir.path / name;
    std::filesystem::create_directories(data);
    Log log;
    // The store is flushed before returning because the game that reads this folder is a separate
    // process and sees only what is on disk.
    auto store = SettingsStore::open(data, log);
    store->setInt("settings.shareRuns", 1);
    store->flush();
    return data;
  }

  // On `port` when it is set already (a game was told the address before the server ran).
  void start(const std::string& db, const std::string& extra = "") {
    // stop() sets the port back to 0, so a second start() in the same test gets a fresh port, and
    // a client made for the earlier one does not reach the new server.
    if (!port) port = freePort();
    // `extra` comes last, after the defaults, which lets a test repeat an option such as --workers
    // with its own value. The database is in single quotes because a PostgreSQL address can hold
    // '?' and '&', which the shell would otherwise act on.
    const std::string command = std::string(MAZEROLL_SERVER_BIN) + " --db '" + db + "' --port " +
                                std::to_string(port) + " --workers 2 --assets " MAZEROLL_ASSET_DIR " " +
                                extra;
    // The child runs the command through sh, and the "exec" in it replaces the shell, so `pid` is
    // the server itself: SIGTERM reaches it and waitpid returns its own exit status. If sh cannot
    // be started, _exit leaves at once without running the parent's exit handlers a second time.
    pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", ("exec " + command + " >/dev/null").c_str(), nullptr);
      ::_exit(127);
    }
    httplib::Client c("127.0.0.1", port);
    // Up to 200 tries 25 ms apart, about 5 s of waiting. An answer with any HTTP status counts as
    // started. FAIL leaves only this function, not the test that called it.
    for (int i = 0; i < 200; ++i) {
      if (auto r = c.Get("/api/daily")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    FAIL() << "the server did not start: " << command;
  }
  void stop() {
    // The guard covers a server that was never started, one already stopped, and a failed fork,
    // which also gives -1: kill with pid -1 would signal every process the user may signal.
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
      // The server has to handle SIGTERM and exit with 0; being killed by the signal counts as a
      // failure, and so does a non-zero code.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the server did not stop cleanly";
    }
    // Resetting both makes a further stop() do nothing, which TearDown relies on when the test has
    // already stopped the server.
    pid = -1;
    port = 0;
  }
  // googletest calls this after a failed ASSERT too, so the child process does not outlive its
  // test.
  void TearDown() override { stop(); }
  // The verdict on a raw submission, once a worker has played it.
  json verdict(const std::string& replay, const std::string& name, const PlayerKey& key,
               const std::string& signature = "") {
    // A submission is known by the SHA-256 of its replay text, so the id to ask for can be worked
    // out here without reading it from the answer. A refusal given on arrival is not "pending" and
    // comes back without polling; otherwise the wait is at most 600 times 25 ms, about 15 s.
    auto r = post(replay, name, key, signature);
    if (!r) return {};
    json answer = json::parse(r->body, nullptr, false);
    for (int i = 0; i < 600 && answer.value("status", "") == "pending"; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      answer = get("/api/submission?id=" + sha256Hex(replay));
    }
    return answer;
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
  test::GameRun submit(const std::filesystem::path& file, const std::string& name,
                       const std::string& dataDir = "") {
    // Without `dataDir` each call in a test uses the same "player" folder, so repeated submissions
    // come from one player key; another folder makes another player. The quotes keep a name with
    // spaces as one argument.
    return test::runGame("--submit " + file.string() + " --server " + url() + " --name '" + name +
                         "' --data-dir " + (dataDir.empty() ? (dir.path / "player").string() : dataDir));
  }
  // Gives null when there is no answer and a discarded value when the body is not JSON, instead of
  // throwing. The HTTP status is dropped, which lets tests read the "reason" out of a refused
  // request.
  json get(const std::string& path) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Get(path.c_str());
    if (!r) return {};
    return json::parse(r->body, nullptr, false);
  }
  // A raw submission, signed with `key` unless `signature` is given.
  httplib::Result post(const std::string& replay, const std::string& name, const PlayerKey& key,
                       const std::string& signature = "") {
    // The signature covers a fixed heading, the name and the hash of the replay, each on its own
    // line, so a changed name or a changed byte in the file needs a new signature. An empty
    // `signature` means "sign here", so this helper cannot send an empty one.
    const json body{
        {"key", key.publicKey},
        {"name", name},
        {"replay", replay},
        {"signature",
         signature.empty() ? key.sign("mazeroll-submit 1\n" + name + "\n" + sha256Hex(replay)) : signature}};
    httplib::Client c("127.0.0.1", port);
    return c.Post("/api/submit", body.dump(), "application/json");
  }
  // The path is the same at each call, so stopping and starting again with db() finds the boards
  // of the earlier server.
  std::string db() const { return (dir.path / "boards.db").string(); }

  test::TempDir dir{"mazeroll-server"};
  int port = 0;
  // -1 stands for no server running.
  pid_t pid = -1;
};

// Sends the same run twice under one name and expects the same rank both times and a single entry.
// The sender and the board reader are passed in, so that the SQLite and PostgreSQL tests make
// exactly the same checks.
void expectRankedOnce(BoardServer& s, const std::function<test::GameRun(const std::string&)>& send,
                      const std::function<json()> board) {
  const auto first = send("Ada");
  EXPECT_EQ(first.code, 0) << first.output;
  EXPECT_NE(first.output.find("accepted: rank 1 of 1"), std::string::npos) << first.output;
  const auto again = send("Ada");
  EXPECT_EQ(again.code, 0) << again.output;
  EXPECT_NE(again.output.find("accepted: rank 1 of 1"), std::string::npos) << again.output;
  const json b = board();
  ASSERT_TRUE(b.is_object()) << b;
  // Fatal, since indexing entry 0 of an empty constant array below would be undefined behaviour.
  ASSERT_EQ(b["entries"].size(), 1u) << b;
  EXPECT_EQ(b["entries"][0]["rank"], 1);
  EXPECT_EQ(b["entries"][0]["name"], "Ada");
  (void)s;
}

TEST_F(BoardServer, ABotRunIsRankedAsPlayedAndTheSameFileTwiceOnce) {
  const auto file = levelOneRun();
  const Replay run = loadReplay(file);
  start(db());
  expectRankedOnce(
      *this, [&](const std::string& name) { return submit(file, name); },
      [&] { return get("/api/board?level=1&code=" + run.code); });
  const json b = get("/api/board?level=1&code=" + run.code);
  // Compared with the figures in the recorded file, so the board must show the run's own length
  // and steps and not merely list a name.
  EXPECT_EQ(b["entries"][0]["frames"], run.frames);
  EXPECT_EQ(b["entries"][0]["steps"], run.steps);
  // Another player sending the same file is told it is known, and is not ranked for it.
  const auto copy = submit(file, "Copycat", (dir.path / "other").string());
  EXPECT_EQ(get("/api/board?level=1&code=" + run.code)["entries"].size(), 1u) << copy.output;
}

// A listed entry names its run; the run's replay comes back as the file that was sent, to be
// watched or raced; a hidden entry's, a refused run's or an unknown one's does not.
TEST_F(BoardServer, AListedRunsReplayIsServedUntilItsEntryIsHidden) {
  const auto file = levelOneRun();
  const Replay run = loadReplay(file);
  start(db());
  const PlayerKey key = PlayerKey::make();
  // verdict() returns only after a worker has played the run, so the entry is on the board before
  // it is read below.
  ASSERT_EQ(verdict(readFile(file), "Ada", key).value("status", ""), "accepted");
  const json b = get("/api/board?level=1&code=" + run.code);
  ASSERT_TRUE(b["entries"][0]["run"].is_number_integer()) << b;
  const std::string runId = std::to_string(b["entries"][0]["run"].get<long long>());
  httplib::Client c("127.0.0.1", port);
  auto replay = c.Get(("/api/replay?run=" + runId).c_str());
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->status, 200);
  EXPECT_EQ(replay->body, readFile(file));
  // None of these is a positive whole number in range, and each must be a bad request instead of
  // an unknown run. "1e3" catches a parser that stops at the first odd character, and the last
  // value has 20 digits, more than 64 bits can hold.
  for (const char* bad : {"", "x", "-1", "0", "1e3", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(c.Get((std::string("/api/replay?run=") + bad).c_str())->status, 400);
  }
  EXPECT_EQ(c.Get("/api/replay?run=999999")->status, 404);
  // The admin command is a second process working on the same database file while the server runs.
  // The replay must be gone at the very next request, with no wait for a cache.
  const auto hidden = test::runGame(MAZEROLL_SERVER_BIN, "admin --db " + db() + " hide-entry " + runId);
  EXPECT_EQ(hidden.code, 0) << hidden.output;
  EXPECT_EQ(c.Get(("/api/replay?run=" + runId).c_str())->status, 404);
}

TEST_F(BoardServer, ForgedForeignAndBadSubmissionsAreRefusedWithTheReason) {
  const std::string good = readFile(levelOneRun());
  const Replay run = parseReplay(good, "good");
  // The maze of another code: the same input plays out otherwise there.
  const std::string otherCode = run.code == "6T7S9DX2" ? "CMBJ434A" : "6T7S9DX2";
  start(db());
  const PlayerKey key = PlayerKey::make();
  // Only the step count is lowered, by 100; frames, coins and deaths stay as recorded. The claim
  // therefore differs from what playing the input gives in this one number.
  const std::string finish = "finish " + std::to_string(run.frames) + " " + std::to_string(run.steps - 100) +
                             " " + std::to_string(run.coinsTaken) + " " + std::to_string(run.deaths);
  // Edited replays pass through sealReplayText so that their check is right again and the refusal
  // comes from the fault under test; the damaged and oversized files are left unsealed. An empty
  // signature lets post() sign properly, so only the last two cases fail on the signature: one is
  // zeros, the other signs the right text with another key.
  const struct {
    const char* what;
    std::string replay, name, signature, reason;
  } cases[] = {
      {"a faster finish, its check recomputed", sealReplayText(withLine(good, "finish ", finish)), "Forger",
       "", "the run does not finish as it claims"},
      {"another maze's code", sealReplayText(withLine(good, "code ", "code " + otherCode)), "Forger", "",
       "the run does not finish as it claims"},
      {"another rules version", sealReplayText(withLine(good, "simulation ", "simulation 99")), "Forger", "",
       "recorded by another version of the game (rules 99"},
      {"a platform this server cannot verify",
       sealReplayText(withLine(good, "platform ", "platform risc-os")), "Forger", "",
       "runs recorded on risc-os cannot be verified by this server"},
      {"a damaged file", good.substr(0, good.size() / 2), "Forger", "", "not a mazeroll replay"},
      {"a file over 1 MB", good + std::string((1u << 20) - good.size() + 1, 'x'), "Forger", "",
       "the replay is larger than 1 MB"},
      {"a name with control characters", good, "Bad\x01name", "", "bad name"},
      {"an empty name", good, "", "", "bad name: a name is 1 to 16 characters"},
      {"a name too long", good, "seventeen letters", "", "bad name: a name is 1 to 16 characters"},
      {"a bad signature", good, "Forger", std::string(128, '0'), "the signature does not match the key"},
      {"another's signature", good, "Forger",
       PlayerKey::make().sign("mazeroll-submit 1\nForger\n" + sha256Hex(good)),
       "the signature does not match the key"},
  };
  // The limits are exceeded by one: "seventeen letters" has 17 characters against 16, and the
  // padding brings the big file to 1048577 bytes, one over 1 MB. verdict() serves both refusals
  // given on arrival and those that need the run to be played.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const json answer = verdict(c.replay, c.name, key, c.signature);
    EXPECT_EQ(answer.value("status", ""), "refused") << answer;
    EXPECT_NE(answer.value("reason", "").find(c.reason), std::string::npos) << answer;
  }
  // Both boards are read because the forged files claimed either the real code or the other one,
  // and neither claim may leave an entry.
  EXPECT_EQ(get("/api/board?level=1&code=" + run.code)["entries"].size(), 0u);
  EXPECT_EQ(get("/api/board?level=1&code=" + otherCode)["entries"].size(), 0u);
  // The game's own client says the same.
  dir.write("forged.replay", sealReplayText(withLine(good, "finish ", finish)));
  const auto forged = dir.path / "forged.replay";
  const auto refused = submit(forged, "Forger");
  EXPECT_NE(refused.code, 0);
  EXPECT_NE(refused.output.find("refused: the run does not finish as it claims"), std::string::npos)
      << refused.output;
}

TEST_F(BoardServer, SubmitKeepsOnePlayerKeyInTheDataFolderAndSaysWhenNoServerAnswers) {
  const std::string good = readFile(levelOneRun());
  const Replay run = parseReplay(good, "good");
  start(db());
  // Two files of the same run (other coins at the start): one player, one entry, its best.
  dir.write("a.replay", sealReplayText(withLine(good, "coins ", "coins 1")));
  // Changing the coins line changes the file's hash, so the server takes it as a new submission
  // and not as the first file sent again, while the recorded input stays the same.
  dir.write("b.replay", sealReplayText(withLine(good, "coins ", "coins 2")));
  EXPECT_EQ(submit(dir.path / "a.replay", "Keeper").code, 0);
  const auto second = submit(dir.path / "b.replay", "Keeper");
  EXPECT_NE(second.output.find("accepted: rank 1 of 1"), std::string::npos) << second.output;
  EXPECT_EQ(get("/api/board?level=1&code=" + run.code)["count"], 1);
  // The folder that holds the key's secret is the player's alone.
  EXPECT_EQ(std::filesystem::status(dir.path / "player").permissions(), std::filesystem::perms::owner_all);
  stop();
  const auto unreachable = submit(dir.path / "a.replay", "Keeper");
  EXPECT_EQ(unreachable.code, 7) << unreachable.output;
  EXPECT_NE(unreachable.output.find("refused: no answer from " + url()), std::string::npos)
      << unreachable.output;
}

TEST_F(BoardServer, OnlyTheNamedOriginsPagesMayCallTheApiFromABrowser) {
  const std::string page = "http://127.0.0.1:18399";
  start(db(), "--allow-origin " + page + ",https://boards.example");
  httplib::Client c("127.0.0.1", port);
  // Sends what a browser sends before a cross-origin POST of JSON: an OPTIONS request with the
  // origin, the method it wants and, if there are some, the extra headers. The header list is left
  // out when empty, as a browser does.
  auto preflight = [&](const std::string& origin, const std::string& method, const std::string& headers) {
    httplib::Headers h{{"Origin", origin}, {"Access-Control-Request-Method", method}};
    if (!headers.empty()) h.emplace("Access-Control-Request-Headers", headers);
    return c.Options("/api/submit", h);
  };
  // Each refused row differs from an accepted one in a single respect: the host, the port by one,
  // the method, or one extra header beside an accepted one.
  const struct {
    const char *what, *origin, *method, *headers;
    int status;
  } cases[] = {
      {"the game's page posting JSON", "http://127.0.0.1:18399", "POST", "content-type", 204},
      {"the other named origin", "https://boards.example", "GET", "", 204},
      {"another page", "https://elsewhere.example", "POST", "content-type", 403},
      {"a page one port off", "http://127.0.0.1:18398", "POST", "content-type", 403},
      {"a method not served", "http://127.0.0.1:18399", "DELETE", "", 403},
      {"a header not accepted", "http://127.0.0.1:18399", "POST", "content-type, authorization", 403},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto r = preflight(k.origin, k.method, k.headers);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, k.status);
    const bool allowed = k.status == 204;
    // get_header_value gives an empty string for a missing header, so one comparison covers both
    // outcomes; a refusal must not name an origin.
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), allowed ? k.origin : "");
    EXPECT_EQ(r->has_header("Access-Control-Allow-Methods"), allowed);
  }
  // Answers name the origin only for a named one; the board pages carry no such header.
  auto board = c.Get("/api/daily", {{"Origin", page}});
  ASSERT_TRUE(board);
  EXPECT_EQ(board->get_header_value("Access-Control-Allow-Origin"), page);
  // The answer depends on the Origin header, and Vary tells caches so; without it an answer stored
  // for one origin could be handed to another.
  EXPECT_EQ(board->get_header_value("Vary"), "Origin");
  // The request itself is still answered. Only the header is missing, and it is the browser that
  // then keeps the answer from the page.
  auto other = c.Get("/api/daily", {{"Origin", "https://elsewhere.example"}});
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  auto html = c.Get("/", {{"Origin", page}});
  ASSERT_TRUE(html);
  EXPECT_FALSE(html->has_header("Access-Control-Allow-Origin"));
  // A submission from the page is served as any other, with the page's header.
  const PlayerKey key = PlayerKey::make();
  const std::string replay = readFile(levelOneRun());
  // Built by hand because post() has no way to add the Origin header; the signed text is the same
  // as there, with the name "Web".
  const json body{{"key", key.publicKey},
                  {"name", "Web"},
                  {"replay", replay},
                  {"signature", key.sign("mazeroll-submit 1\nWeb\n" + sha256Hex(replay))}};
  auto sent = c.Post("/api/submit", {{"Origin", page}}, body.dump(), "application/json");
  ASSERT_TRUE(sent);
  // 202 means the run was taken in to be played later, so this checks the intake and its header,
  // not the verdict.
  EXPECT_EQ(sent->status, 202) << sent->body;
  EXPECT_EQ(sent->get_header_value("Access-Control-Allow-Origin"), page);
  stop();
  // Without --allow-origin, no page of another origin may read an answer.
  start(db());
  auto closed = httplib::Client("127.0.0.1", port)
                    .Options("/api/submit",
                             httplib::Headers{{"Origin", page}, {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->status, 403);
  EXPECT_FALSE(closed->has_header("Access-Control-Allow-Origin"));
}

TEST(AllowedOrigins, AreWholeOriginsAsABrowserSendsThem) {
  const struct {
    const char* text;
    const char* origin;  // nullptr: refused
  } cases[] = {
      {"https://boards.example", "https://boards.example"},
      {"HTTP://Game.Example:8443", "http://game.example:8443"},
      {"http://127.0.0.1:18399", "http://127.0.0.1:18399"},
      {"*", nullptr},
      {"https://boards.example/", nullptr},
      {"https://boards.example/page", nullptr},
      {"ftp://boards.example", nullptr},
      {"boards.example", nullptr},
      {"https://user@boards.example", nullptr},
      {"https://boards.example:0", nullptr},
      {"https://boards.example:70000", nullptr},
      {"https://", nullptr},
      {"https://.example", nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    const auto origin = server::parseOrigin(k.text);
    if (k.origin) {
      ASSERT_TRUE(origin);
      EXPECT_EQ(*origin, k.origin);
    } else {
      // The streamed message is evaluated only when the check fails, which is when `origin` holds
      // a value, so an empty optional is not dereferenced.
      EXPECT_FALSE(origin) << *origin;
    }
  }
}

TEST_F(BoardServer, TheDailyBoardIsTheBoardOfThatDaysMaze) {
  // A day whose maze is a short level, found from the dates after a fixed one.
  std::chrono::year_month_day day{std::chrono::year(2027), std::chrono::January, std::chrono::day(1)};
  DailyMaze maze = dailyMaze(day);
  // Steps on until the day's maze is level 1 or 2, to keep the recording short. Going through
  // sys_days carries over month ends, so January 31 is followed by February 1. The test and the
  // server agree only as long as dailyMaze gives both the same maze for the same date.
  while (maze.level > 2) {
    day = std::chrono::sys_days(day) + std::chrono::days(1);
    maze = dailyMaze(day);
  }
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  // The file name holds no date, which works because the search starts from a fixed day and so
  // ends at the same maze within one program run.
  const auto file =
      Recordings::get().record("daily.replay", "--scene level" + std::to_string(maze.level) +
                                                   " --maze-code " + maze.code.text() + " --seed 4");
  start(db());
  const auto sent = submit(file, "Daily Player");
  ASSERT_EQ(sent.code, 0) << sent.output;
  // The date is given in the request, so the result does not depend on the day the test runs.
  const json daily = get(std::string("/api/daily?date=") + date);
  ASSERT_EQ(daily["entries"].size(), 1u) << daily;
  EXPECT_EQ(daily["entries"][0]["name"], "Daily Player");
  EXPECT_EQ(daily["date"], date);
  EXPECT_EQ(daily["level"], maze.level);
  // The request's own faults are named.
  EXPECT_EQ(get("/api/daily?date=2027-02-30")["reason"], "date is YYYY-MM-DD");
  // Level 31 is one past the last. In the date check above, 30 February has the right form but is
  // no day in the calendar, and the code below differs from an accepted one only in its last
  // character.
  EXPECT_EQ(get("/api/board?level=31&code=6T7S9DX2")["reason"], "level is 1 to 30");
  EXPECT_NE(get("/api/board?level=3&code=6T7S9DX3")["reason"].get<std::string>().find("code"),
            std::string::npos);
}

TEST_F(BoardServer, TheBoardPageShowsTheEntriesInABrowserWithoutScript) {
  const auto file = levelOneRun();
  const Replay run = loadReplay(file);
  start(db());
  ASSERT_EQ(submit(file, "Page <b>Reader").code, 1);  // not a name: markup is refused
  // The same file is accepted after the refusal above, so a submission refused for its name must
  // not leave the run marked as known.
  ASSERT_EQ(submit(file, "Page Reader").code, 0);
  const std::string page = url() + "/board/1/" + run.code;
  // --dump-dom prints the document after Chromium has loaded it, so the entry is checked as the
  // browser parsed it. The profile lies in the test's folder, so no earlier browser state takes
  // part.
  const auto shown = test::runGame("/usr/bin/chromium",
                                   "--headless --use-angle=swiftshader --enable-unsafe-swiftshader "
                                   "--no-sandbox --disable-background-networking "
                                   "--disable-component-update --disable-sync --no-first-run "
                                   "--user-data-dir=" +
                                       (dir.path / "chromium").string() + " --dump-dom " + page);
  ASSERT_EQ(shown.code, 0) << shown.output;
  EXPECT_NE(shown.output.find("<td>Page Reader</td>"), std::string::npos) << shown.output;
  EXPECT_NE(shown.output.find("Level 1, maze " + run.code), std::string::npos) << shown.output;
  httplib::Client c("127.0.0.1", port);
  // Nothing on it needs script to be read.
  EXPECT_EQ(c.Get("/board/1/" + run.code)->body.find("<script"), std::string::npos);
  EXPECT_EQ(c.Get("/board/31/" + run.code)->status, 404);
  EXPECT_EQ(c.Get("/")->status, 200);
}

TEST_F(BoardServer, APlayerRenamesAndDeletesWithASignatureAndAnOperatorHides) {
  const auto file = levelOneRun();
  const Replay run = loadReplay(file);
  start(db());
  const PlayerKey key = PlayerKey::make();
  auto r = post(readFile(file), "First", key);
  ASSERT_TRUE(r);
  // Waits about 10 s at most for the run to be accepted, since there is no entry to rename before
  // that.
  for (int i = 0;
       i < 400 && get("/api/submission?id=" + sha256Hex(readFile(file))).value("status", "") != "accepted";
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // Whole seconds since 1970. The same number goes into the request and into the signed text, so
  // both must be built from this one value.
  const long long now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  httplib::Client c("127.0.0.1", port);
  auto rename = [&](const std::string& name, const std::string& signature) {
    return c.Post(
        "/api/name",
        json{{"key", key.publicKey}, {"name", name}, {"time", now}, {"signature", signature}}.dump(),
        "application/json");
  };
  // The signature is genuine but was made for the name "First", so it cannot be used to set
  // "Second". The heading of the signed text also names the action, which keeps a rename signature
  // from serving as a delete.
  EXPECT_EQ(rename("Second", key.sign("mazeroll-name 1\nFirst\n" + std::to_string(now)))->status, 403);
  EXPECT_EQ(rename("Second", key.sign("mazeroll-name 1\nSecond\n" + std::to_string(now)))->status, 200);
  EXPECT_EQ(get("/api/board?level=1&code=" + run.code)["entries"][0]["name"], "Second");
  const auto hidden =
      test::runGame(MAZEROLL_SERVER_BIN, "admin --db " + db() + " hide-name " + key.publicKey);
  EXPECT_EQ(hidden.code, 0) << hidden.output;
  // Another process hid it: this server's cached board shows it within a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(get("/api/board?level=1&code=" + run.code)["entries"][0]["name"],
            "player-" + key.publicKey.substr(0, 8));
  // The request always names the player's own key; `signer` decides who signs it, so passing
  // another key gives a forged delete with an otherwise correct body.
  const auto remove = [&](long long time, const PlayerKey& signer) {
    return c.Post("/api/delete",
                  json{{"key", key.publicKey},
                       {"time", time},
                       {"signature", signer.sign("mazeroll-delete 1\n" + std::to_string(time))}}
                      .dump(),
                  "application/json");
  };
  // The refused deletes come first because the accepted one empties the board. The second is
  // correctly signed for its own time, an hour back, so its age alone causes the 400, against 403
  // for the wrong signer.
  EXPECT_EQ(remove(now, PlayerKey::make())->status, 403);
  EXPECT_EQ(remove(now - 3600, key)->status, 400);  // an old signed request is not replayed
  EXPECT_EQ(remove(now, key)->status, 200);
  EXPECT_EQ(get("/api/board?level=1&code=" + run.code)["entries"].size(), 0u);
}

// A run of an hour in which nothing is pressed: a valid file that takes a while to play.
std::string idleHour() {
  // 216000 frames at 60 a second are 3600 s. The rules version and platform are those of this
  // build, so that the server does not refuse the file for them before playing it.
  std::string text = "mazeroll-replay 3\nsimulation " + std::to_string(Replay::kSimulation) + "\nplatform " +
                     std::string(thisPlatform()) +
                     "\nlevel 1\ncode CMBJ434A\ncoins 0\nstart 0.01666666753590107 1\nscreen 1280 720\n"
                     "state controls 0 zoom 0\nads 0 0 0\nfinish 216000 100 0 0\nf 0\n";
  return sealReplayText(text);
}

TEST_F(BoardServer, RunsBeyondTheTimeOrMemoryLimitAreRefusedWithTheReason) {
  const PlayerKey key = PlayerKey::make();
  // The limit of one second is far below what playing an hour of frames takes, and the reason has
  // to name the limit that was set.
  start(db(), "--run-seconds 1");
  EXPECT_EQ(verdict(idleHour(), "Sloth", key).value("reason", ""),
            "the run could not be verified within 1 s");
  stop();
  // A second database file gives this server empty boards, with nothing left over from the time
  // limit half of the test.
  start((dir.path / "small.db").string(), "--run-memory-mb 32");
  EXPECT_EQ(verdict(readFile(levelOneRun()), "Glutton", key).value("reason", ""),
            "the run could not be verified within the server's limits");
}

TEST_F(BoardServer, SubmissionsBeyondTheRateAreRefusedAndRetriedLater) {
  // With no workers nothing is played, so the answers show the rate check alone.
  start(db(), "--submits-per-minute 2 --workers 0");
  const PlayerKey key = PlayerKey::make();
  const std::string good = readFile(levelOneRun());
  // The coins value changes with `n`, which gives three files with three hashes, so none counts as
  // a repeat. With 2 allowed per minute, n = 0 and 1 get 202 and n = 2 gets 429.
  for (int n = 0; n < 3; ++n) {
    auto r = post(sealReplayText(withLine(good, "coins ", "coins " + std::to_string(n))), "Eager", key);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, n < 2 ? 202 : 429) << r->body;
    if (n == 2) {
      EXPECT_NE(r->body.find("too many submissions"), std::string::npos) << r->body;
    }
  }
}

TEST_F(BoardServer, PostgresRanksABotRunOnceAsSQLiteDoes) {
  // A local object, so a cluster it started itself is stopped at the end of this body, before
  // TearDown stops the server.
  test::PostgresForTest cluster;
  if (cluster.notInstalled()) GTEST_SKIP() << "no PostgreSQL server installed";
  const auto address = cluster.newDatabase();
  ASSERT_TRUE(address) << cluster.error();
  const auto file = levelOneRun();
  const Replay run = loadReplay(file);
  start(*address);
  expectRankedOnce(
      *this, [&](const std::string& name) { return submit(file, name); },
      [&] { return get("/api/board?level=1&code=" + run.code); });
}

// Board reads from a read replica, everything else from the database: stood in for by a second
// database that replication has not reached yet (the board is empty there while the submitter
// is told the rank from the primary), then by the primary itself opened read-only.
TEST_F(BoardServer, BoardsAreReadFromTheReadReplicaAndRunsWrittenToTheDatabase) {
  test::PostgresForTest cluster;
  if (cluster.notInstalled()) GTEST_SKIP() << "no PostgreSQL server installed";
  const auto primary = cluster.newDatabase(), replica = cluster.newDatabase();
  ASSERT_TRUE(primary && replica) << cluster.error();
  server::openPostgresStorage(*replica);  // its tables, as replication would bring them
  // The second argument opens the storage read-only, and a write through it must throw instead of
  // reaching the replica. The 64 letters stand in for a public key.
  EXPECT_THROW(server::openPostgresStorage(*replica, true)->setName(std::string(64, 'a'), "Ada"),
               server::StorageError);
  const auto file = levelOneRun();
  const Replay run = loadReplay(file);
  const std::string board = "/api/board?level=1&code=" + run.code;
  start(*primary, "--read-db '" + *replica + "'");
  const auto sent = submit(file, "Ada");
  EXPECT_NE(sent.output.find("accepted: rank 1 of 1"), std::string::npos) << sent.output;
  // The run is in the primary, as the rank just printed shows, yet the board is empty: the page's
  // figures must have come from the other database.
  EXPECT_EQ(get(board)["entries"].size(), 0u);
  EXPECT_EQ(get(board)["count"], 0);
  stop();
  // With the primary named as its own replica the same request now finds the entry, so the empty
  // board before was due to where it was read and not to a lost run.
  start(*primary, "--read-db '" + *primary + "'");
  const json shown = get(board);
  ASSERT_EQ(shown["entries"].size(), 1u) << shown;
  EXPECT_EQ(shown["entries"][0]["name"], "Ada");
  httplib::Client c("127.0.0.1", port);
  const auto page = c.Get(("/board/1/" + run.code).c_str());
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("Ada"), std::string::npos);
  stop();
  for (const auto& [args, says] : std::vector<std::pair<std::string, std::string>>{
           {"--db " + db() + " --read-db '" + *replica + "'", "--read-db needs --db to be the PostgreSQL"},
           {"--db '" + *primary + "' --read-db replica.db", "--read-db takes a postgresql:// address"}}) {
    // Run directly and not with start(), which waits for a server that answers; these option
    // mistakes must end the program with code 2.
    const auto refused = test::runGame(MAZEROLL_SERVER_BIN, args);
    EXPECT_EQ(refused.code, 2) << refused.output;
    EXPECT_NE(refused.output.find(says), std::string::npos) << refused.output;
  }
}

// Waits (a bounded while) until `done` holds; whether it did.
bool eventually(const std::function<bool()>& done) {
  // 1200 waits of 25 ms are about 30 s, plus the time `done` takes itself. `done` may be called
  // many times, so a condition that takes a result away has to store it, as the takeReplay and
  // takeRenamed callers do.
  for (int i = 0; i < 1200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // One last look after the final sleep, so that a change during it still counts.
  return done();
}

// The game as a player who shares meets it: a run finished while the server is down waits in
// the data folder's queue; at a later start it is sent, played again and ranked, the board
// shows it with the player's own rank, and its replay comes back from the board to be watched.
TEST_F(BoardServer, ARunFinishedOfflineIsSentLaterRankedAndComesBackFromTheBoard) {
  port = freePort();  // the server's address, not answering yet
  const auto data = sharingDataDir("sharer");
  const auto played =
      test::runGame("--headless --mute --autoplay --levels 1 --scene level1 --seed 2 --data-dir " +
                    data.string() + " --server " + url() + " --name Ada");
  ASSERT_EQ(played.code, 0) << played.output;
  Log log;
  std::string code;
  {
    // The inner block closes this queue before the client below opens the one in the same folder.
    auto queue = UploadQueue::open(data, log);
    const auto queued = queue->latest();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].state, QueuedRun::State::Waiting);
    EXPECT_EQ(queued[0].level, 1);
    code = queued[0].code;
  }
  start(db());
  auto store = SettingsStore::open(data, log);
  // The game was given the address only on its command line, so finding it here shows that it was
  // kept in the data folder for a later start.
  EXPECT_EQ(store->getString("online.server", ""), url());
  const PlayerKey key = keptPlayerKey(*store, data, true);
  BoardClient::Settings settings;
  settings.server = store->getString("online.server", "");
  // One second between tries keeps the test short.
  settings.firstRetrySeconds = 1;
  settings.boardSeconds = 0;  // asked again at every look, so the new entry shows
  BoardClient client([&] { return UploadQueue::open(data, log); }, settings);
  EXPECT_EQ(client.board(1, code).state, OnlineBoard::State::Off);  // nothing asked before sharing
  client.setSharing(key, store->getString("online.name", ""));
  // Sending, playing and ranking go on in the background, so the state is polled. value_or in the
  // message covers the case where the client knows nothing of the run.
  ASSERT_TRUE(eventually([&] {
    const auto s = client.shared(1, code);
    return s && s->state == SharedRun::State::Accepted;
  })) << "last state "
      << static_cast<int>(client.shared(1, code).value_or(SharedRun{}).state);
  EXPECT_EQ(client.shared(1, code)->rank, 1);
  EXPECT_EQ(client.shared(1, code)->of, 1);
  OnlineBoard board;
  ASSERT_TRUE(eventually([&] {
    board = client.board(1, code);
    return board.state == OnlineBoard::State::Shown && board.top.size() == 1 && board.own;
  }));
  EXPECT_EQ(board.top[0].name, "Ada");
  EXPECT_EQ(board.own->rank, 1);
  client.fetchReplay(board.top[0].run);
  std::optional<BoardReplay> got;
  // The result is assigned inside the condition, so the value taken by the successful call is
  // still there after the wait.
  ASSERT_TRUE(eventually([&] { return (got = client.takeReplay()).has_value(); }));
  EXPECT_EQ(got->error, "");
  const Replay replay = parseReplay(got->replay, "board run");
  EXPECT_EQ(replay.level, 1);
  EXPECT_EQ(replay.code, code);
  // The server gone: the board says so, and what it showed stays beside it.
  stop();
  // The client keeps the address it was given at the start, so the port that stop() has reset does
  // not matter here: it goes on asking the old one.
  ASSERT_TRUE(eventually([&] { return client.board(1, code).state == OnlineBoard::State::Offline; }));
  EXPECT_EQ(client.board(1, code).top.size(), 1u);
}

// The game's client renames the player and deletes their runs with signed requests: a rename
// made while the server is down is sent once it answers, and a delete says what it removed.
TEST_F(BoardServer, TheGamesClientRenamesWhenTheServerAnswersAndDeletesTheRuns) {
  const auto file = levelOneRun();
  const Replay run = loadReplay(file);
  port = freePort();  // not answering yet
  const PlayerKey key = PlayerKey::make();
  BoardClient::Settings settings;
  settings.server = url();
  settings.firstRetrySeconds = 1;
  settings.boardSeconds = 0;
  BoardClient client([] { return UploadQueue::inMemory(); }, settings);
  client.setOwnKey(key);
  client.setSharing(key, "First");
  client.share(1, run.code, 0, readFile(file));
  client.rename("Second");
  // Gives the client time to try and fail; without the pause the check below could pass merely
  // because nothing had been attempted yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(client.takeRenamed()) << "taken with no server";
  // The port chosen above is still set, so the server comes up at the address the client has been
  // trying.
  start(db());
  ASSERT_TRUE(eventually([&] {
    const auto s = client.shared(1, run.code);
    return s && s->state == SharedRun::State::Accepted;
  }));
  std::optional<std::string> renamed;
  ASSERT_TRUE(eventually([&] { return (renamed = client.takeRenamed()).has_value(); }));
  EXPECT_EQ(*renamed, "Second");
  // The run may have been sent before or after the rename: the name is the last one either way.
  client.rename("Third");
  // An empty optional compares unequal to "Third", so the wait goes on until that very rename is
  // reported.
  ASSERT_TRUE(eventually([&] { return client.takeRenamed() == std::optional<std::string>("Third"); }));
  EXPECT_EQ(get("/api/board?level=1&code=" + run.code)["entries"][0]["name"], "Third");
  client.deleteRuns();
  // Any state other than Sending ends the wait, failure included, so the outcome is checked
  // separately and its reason printed.
  ASSERT_TRUE(eventually([&] { return client.deletion().state != OnlineDeletion::State::Sending; }));
  EXPECT_EQ(client.deletion().state, OnlineDeletion::State::Deleted) << client.deletion().reason;
  EXPECT_EQ(client.deletion().entries, 1);
  EXPECT_EQ(get("/api/board?level=1&code=" + run.code)["entries"].size(), 0u);
  EXPECT_FALSE(client.shared(1, run.code)) << "a deleted run still shows its rank";
  stop();
  client.deleteRuns();
  ASSERT_TRUE(eventually([&] { return client.deletion().state != OnlineDeletion::State::Sending; }));
  EXPECT_EQ(client.deletion().state, OnlineDeletion::State::Failed);
  // rfind with position 0 can match only at the start, so this tests that the reason begins with
  // "offline: ".
  EXPECT_EQ(client.deletion().reason.rfind("offline: ", 0), 0u) << client.deletion().reason;
}

// A player who shares and takes another name (here by --name; the Settings keep it the same
// way) is renamed on the boards by the game itself, in the background, while it runs.
TEST_F(BoardServer, TheGameRenamesASharingPlayerOnTheBoardsWhenTheNameChanges) {
  const auto file = levelOneRun();
  const Replay run = loadReplay(file);
  const auto data = sharingDataDir("renamer");
  start(db());
  // Submitting from the sharer's own folder makes the entry belong to the key the game will find
  // there; from another folder the game would have no entry to rename.
  const auto sent = submit(file, "Ada", data.string());
  ASSERT_NE(sent.output.find("accepted: rank 1 of 1"), std::string::npos) << sent.output;
  const std::string board = "/api/board?level=1&code=" + run.code;
  // The frame count is so large that the game is still in the menu when the rename arrives; it is
  // ended by the kill below, not by reaching the count.
  const std::string command = std::string(MAZEROLL_BIN) +
                              " --headless --mute --scene Menu --frames 100000000 --data-dir " +
                              data.string() + " --server " + url() + " --name Bob";
  const pid_t game = ::fork();
  if (game == 0) {
    ::execl("/bin/sh", "sh", "-c", ("exec " + command + " >/dev/null 2>&1").c_str(), nullptr);
    ::_exit(127);
  }
  // The outcome is stored and checked only after the game has been killed and waited for, as a
  // fatal check here would leave that process running.
  const bool renamed = eventually([&] {
    const json b = get(board);
    return b.is_object() && b["entries"].size() == 1 && b["entries"][0]["name"] == "Bob";
  });
  ::kill(game, SIGKILL);
  ::waitpid(game, nullptr, 0);
  EXPECT_TRUE(renamed) << get(board);
}

// Runs made with an assist never reach a board; a player who does not share sends nothing, and
// the game makes no queue file for them.
TEST_F(BoardServer, AssistedRunsAndRunsOfAPlayerWhoDoesNotShareAreNeverQueued) {
  // Unlike sharingDataDir, this folder has no setting that turns sharing on, so the finished run
  // must leave no queue file.
  const auto data = dir.path / "private";
  std::filesystem::create_directories(data);
  const auto played =
      test::runGame("--headless --mute --autoplay --levels 1 --scene level1 --seed 2 --data-dir " +
                    data.string() + " --server http://127.0.0.1:1 --name Ada");
  ASSERT_EQ(played.code, 0) << played.output;
  EXPECT_FALSE(std::filesystem::exists(data / UploadQueue::kFileName));

  BoardClient::Settings settings;
  settings.server = "http://127.0.0.1:1";
  // Counts how often the client asks for its queue: it must not do so while sharing is off, and
  // setting no key leaves it off.
  int opened = 0;
  BoardClient client(
      [&] {
        ++opened;
        return UploadQueue::inMemory();
      },
      settings);
  client.share(1, "6T7S9DX2", 0, "not sharing yet");
  EXPECT_FALSE(client.shared(1, "6T7S9DX2"));
  client.setSharing(std::nullopt, "Ada");
  EXPECT_EQ(opened, 0);
  client.setSharing(PlayerKey::make(), "Ada");
  EXPECT_EQ(opened, 1);
  // Level and code are the same as in the accepted call below; only the third argument differs, 2
  // here and 0 there, so that value alone decides that the run is dropped.
  client.share(1, "6T7S9DX2", 2, "made with an assist");
  EXPECT_FALSE(client.shared(1, "6T7S9DX2"));
  client.share(1, "6T7S9DX2", 0, "shared");
  // The run is known as soon as share() returns, although no server has answered.
  EXPECT_TRUE(client.shared(1, "6T7S9DX2"));
}

}  // namespace
}  // namespace mz
