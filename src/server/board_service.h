#pragma once
// What the board server answers, apart from HTTP itself: each request's body and query, checked
// and turned into storage calls, and the answer as a status and a JSON or HTML body. The HTTP
// layer (http_server.cpp) only maps routes onto these.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/rate_limit.h"
#include "server/storage.h"

namespace mz::server {

struct ServiceSettings {
  std::vector<std::string> platforms;  // the recording platforms whose runs this server verifies
  double submitsPerMinutePerKey = 10;
  double submitsPerMinutePerAddress = 30;
  double readsPerMinutePerAddress = 600;
  size_t maxReplayBytes = 1u << 20;
};

struct Answer {
  int status = 200;
  std::string body;
  std::string type = "application/json";
};

using Query = std::map<std::string, std::string>;

class BoardService {
 public:
  // `queued` is called after a run is queued (the verifier pool's wake). Boards, pages and
  // listed replays are read from `boardReads` when given (a read replica), all else from
  // `storage`: a submitter's own verdict and rank never wait for the replica to catch up.
  BoardService(Storage& storage, ServiceSettings settings, std::function<void()> queued = {},
               Storage* boardReads = nullptr);

  Answer submit(const std::string& body, const std::string& address);
  Answer submission(const Query& query, const std::string& address);
  Answer board(const Query& query, const std::string& address);
  Answer daily(const Query& query, const std::string& address);
  // A listed entry's replay file (GET /api/replay?run=N, N the entry's "run").
  Answer replay(const Query& query, const std::string& address);
  Answer rename(const std::string& body, const std::string& address);
  Answer remove(const std::string& body, const std::string& address);
  // The pages: "/" (today's maze), "/daily/YYYY-MM-DD", "/board/L/CODE".
  Answer page(const std::string& path, const std::string& address);

  // The boards changed (a run verified, a name hidden): answer from the storage again.
  void forgetCachedBoards();

  // What a player signs.
  static std::string submitMessage(const std::string& name, const std::string& replayHash);
  static std::string renameMessage(const std::string& name, long long time);
  static std::string deleteMessage(long long time);

 private:
  Answer boardAnswer(int level, const std::string& code, const std::string& player, const std::string& date);
  bool reading(const std::string& address, Answer& refusal);

  // Boards as answered to anyone (no player's own rank), each kept for a second: reads of a
  // busy board cost one query a second, and a new run shows within that second.
  struct Cached {
    std::chrono::steady_clock::time_point until;
    Answer answer;
  };
  std::mutex cacheMutex_;
  std::map<std::string, Cached> cache_;

  Storage& storage_;
  Storage& boardReads_;
  ServiceSettings settings_;
  std::function<void()> queued_;
  RateLimit perKey_, perAddress_, reads_;
};

}  // namespace mz::server
