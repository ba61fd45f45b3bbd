#pragma once
// What the game sends to a board server and how it reads the answers: the signed submission,
// a board's JSON, and what an answer to a sent run makes of it in the upload queue (sent,
// accepted, refused, or tried again later, each time waiting longer).

#include <optional>
#include <string>

#include "level/online_boards.h"
#include "platform/net/http_client.h"
#include "platform/net/player_key.h"
#include "platform/store/upload_queue.h"

namespace mz {

struct BoardApi {
  static constexpr size_t kMaxReplayBytes = 1u << 20;
  static constexpr long long kMaxRetrySeconds = 600;
  static constexpr long long kPollSeconds = 2;  // a sent run's verdict is asked for this often

  // The body of POST /api/submit, signed with KEY; none when the replay or the name is not UTF-8.
  static std::optional<std::string> submitBody(const PlayerKey& key, const std::string& name,
                                               const std::string& replay);
  // The query of GET /api/board for (level, code), with the player's key for their own rank.
  static std::string boardPath(int level, const std::string& code, const std::string& publicKey);
  // A board answer's first OnlineBoards::kShown entries and the player's own; none when the
  // body is not a board.
  static std::optional<OnlineBoard> readBoard(const std::string& body);
  // The run after the server's answer to sending it (or asking about it) at NOW.
  static QueuedRun answered(QueuedRun run, const HttpResponse& answer, long long now,
                            long long firstRetrySeconds);
  // Seconds before the next try after TRIES sends that got no answer: FIRST, doubled each time,
  // at most kMaxRetrySeconds.
  static long long retryDelay(int tries, long long firstRetrySeconds);
};

}  // namespace mz
