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
  // The bodies of POST /api/name and POST /api/delete, signed with KEY at TIME (seconds since
  // 1970: the server takes them only near its own clock, so a copy cannot be sent again later).
  static std::string renameBody(const PlayerKey& key, const std::string& name, long long time);
  static std::string deleteBody(const PlayerKey& key, long long time);
  // What the server's answer to a rename or a delete means: done, tried again later (no
  // answer, too busy), or refused with the server's reason.
  struct SignedAnswer {
    enum class Kind { Done, Later, Refused } kind;
    std::string reason;  // refused, or why no answer came
    long entries = 0;    // a delete's: the board entries it removed
  };
  static SignedAnswer readSigned(const HttpResponse& answer);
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
