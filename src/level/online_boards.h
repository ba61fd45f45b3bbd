#pragma once
// The online boards as the game's pages see them: what is known now of a maze's board and of
// the player's shared runs, never waiting for the network. The app gives the engine one when
// the game can reach a board server (engine().parts().find<OnlineBoards>()); without it the
// pages show no boards.

#include <optional>
#include <string>
#include <vector>

namespace mz {

struct OnlineEntry {
  long rank = 0;
  std::string name;
  long frames = 0;
  long steps = 0;
  long long run = 0;  // the server's number for the entry's replay
};

struct OnlineBoard {
  enum class State { Off, NoServer, Asking, Offline, Shown };
  State state = State::Off;        // Off: the player has not turned sharing on; NoServer: none is set
  std::vector<OnlineEntry> top;    // best first
  std::optional<OnlineEntry> own;  // the player's entry
  long count = 0;                  // entries on the board
};

// A finished run on its way to a board.
struct SharedRun {
  enum class State { Waiting, Pending, Accepted, Refused };
  State state = State::Waiting;  // Waiting: not sent yet (or the server did not answer)
  long rank = 0, of = 0;         // accepted
  std::string reason;            // refused
  int tries = 0;                 // sends that got no answer
};

// A listed run's replay file as it came from the server, or why it did not.
struct BoardReplay {
  long long run = 0;
  std::string replay;
  std::string error;
};

// The player's runs being deleted from the server (a signed request, asked for in Settings).
struct OnlineDeletion {
  enum class State { None, Sending, Deleted, Failed };
  State state = State::None;
  long entries = 0;    // Deleted: the board entries it removed
  std::string reason;  // Failed: the server's reason, or why no answer came
};

// Kept in the store: the key pair's secret (never shown), the name on the boards and the
// server's address.
constexpr const char* kPlayerKeySetting = "online.key";
constexpr const char* kBoardNameSetting = "online.name";
constexpr const char* kBoardServerSetting = "online.server";

class OnlineBoards {
 public:
  static constexpr int kShown = 10;

  virtual ~OnlineBoards() = default;
  // What is known of the board of (level, code); asks the server again in the background
  // when the answer is older than a little while.
  virtual OnlineBoard board(int level, const std::string& code) = 0;
  // The latest run of (level, code) the player shared, if any.
  virtual std::optional<SharedRun> shared(int level, const std::string& code) const = 0;
  // Downloads a listed run's replay in the background; takeReplay() hands it over once here.
  virtual void fetchReplay(long long run) = 0;
  virtual std::optional<BoardReplay> takeReplay() = 0;
  // Sends the signed request deleting every run and entry of the player's (once; no answer is
  // not tried again: the player asks again); deletion() says how it went.
  virtual void deleteRuns() {}
  virtual OnlineDeletion deletion() const { return {}; }
};

}  // namespace mz
