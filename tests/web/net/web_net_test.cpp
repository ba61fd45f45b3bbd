// The web build's HTTP client and player key in a browser, against a running board server:
// a replay taken from the page's own host is signed, sent, its verdict waited for and its
// board read, all through the browser's fetch. The page passes the server's address, the
// replay's address and a name; each step prints a "net: ..." line the browser test reads.
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/net/http_client.h"
#include "platform/net/player_key.h"

namespace {

using nlohmann::json;

void say(const std::string& line) {
  std::printf("net: %s\n", line.c_str());
  std::fflush(stdout);
}

json parsed(const mz::HttpResponse& r) { return json::parse(r.body, nullptr, false); }

void run(const std::string& server, const std::string& replayUrl, const std::string& name) {
  const mz::HttpResponse file = mz::httpGet(replayUrl);
  if (file.status != 200) return say("no replay: " + std::to_string(file.status) + " " + file.error);
  const std::string replay = file.body;
  const mz::PlayerKey key = mz::PlayerKey::make();
  const std::string hash = mz::sha256Hex(replay);
  const json request{{"key", key.publicKey},
                     {"name", name},
                     {"replay", replay},
                     {"signature", key.sign("mazeroll-submit 1\n" + name + "\n" + hash)}};
  mz::HttpResponse answer = mz::httpPostJson(server + "/api/submit", request.dump());
  say("submitted: " + std::to_string(answer.status) + " " + answer.error);
  json verdict = parsed(answer);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (verdict.is_object() && verdict.value("status", "") == "pending" &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    answer = mz::httpGet(server + "/api/submission?id=" + hash);
    verdict = parsed(answer);
  }
  if (!verdict.is_object())
    return say("verdict not understood: " + std::to_string(answer.status) + " " + answer.error);
  if (verdict.value("status", "") != "accepted")
    return say("refused: " + verdict.value("reason", verdict.dump()));
  say("accepted: rank " + std::to_string(verdict.value("rank", 0)) + " of " +
      std::to_string(verdict.value("of", 0)));
  const mz::HttpResponse board =
      mz::httpGet(server + "/api/board?level=" + std::to_string(verdict.value("level", 0)) +
                  "&code=" + verdict.value("code", "") + "&key=" + key.publicKey);
  const json b = parsed(board);
  if (!b.is_object() || !b.contains("own"))
    return say("board not understood: " + std::to_string(board.status));
  say("board: own frames " + std::to_string(b["own"].value("frames", 0L)) + " steps " +
      std::to_string(b["own"].value("steps", 0L)));
  // A server that is not there: an error, not a hang.
  const mz::HttpResponse none = mz::httpGet("http://127.0.0.1:9/api/daily", 5);
  say("unreachable: " + std::to_string(none.status) + (none.error.empty() ? "" : " with a reason"));
  say("done");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return say("usage: SERVER REPLAY-URL NAME"), 2;
  const mz::HttpResponse onMain = mz::httpGet(argv[1]);
  say("main thread: " + onMain.error);
  // The runtime outlives main: the thread asks, the page's main thread fetches.
  std::thread(run, std::string(argv[1]), std::string(argv[2]), std::string(argv[3])).detach();
  return 0;
}
