#pragma once
// The game's link to a board server, off the game's thread: finished runs the player shares go
// into the upload queue (in the data folder) and are sent by a thread of their own, tried
// again later, each time waiting longer, while the server does not answer; boards and board
// runs' replays are asked for by another thread and kept for the pages. The game's thread only
// hands work over and reads what is known; it never waits for the network. Nothing is sent,
// and no board asked for, while the player has not turned sharing on.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "level/online_boards.h"
#include "platform/net/player_key.h"
#include "platform/store/upload_queue.h"

namespace mz {

class SettingsStore;

class BoardClient final : public OnlineBoards {
 public:
  struct Settings {
    std::string server;  // "http://host:port"
    long long firstRetrySeconds = 5;
    long long boardSeconds = 30;    // a board shown is asked for again when older
    long long offlineSeconds = 10;  // a board that got no answer is asked again after this
  };
  using QueueOpener = std::function<std::unique_ptr<UploadQueue>()>;
  // The queue is opened, and the threads started, when the player first shares: a game that
  // never does makes no file and no thread.
  BoardClient(QueueOpener openQueue, Settings settings);
  // Waits at most 0.2 s for a request under way; one that takes longer is left to end with the program.
  ~BoardClient() override;
  BoardClient(const BoardClient&) = delete;
  BoardClient& operator=(const BoardClient&) = delete;

  // From the game's thread: the key to sign with while the player shares, none while not, and
  // the name to show on the boards.
  void setSharing(std::optional<PlayerKey> key, const std::string& name);
  // The server to talk to from now on (the Settings' address).
  void setServer(const std::string& server);
  // The player's key pair whether they share or not (a delete is signed with it); none before
  // one was made.
  void setOwnKey(std::optional<PlayerKey> key);
  // Sends a signed rename while the player shares, tried again later while no answer comes;
  // takeRenamed() hands over, once, the name the server took.
  void rename(const std::string& name);
  std::optional<std::string> takeRenamed();
  void deleteRuns() override;
  OnlineDeletion deletion() const override;
  // A finished run's replay, queued when the player shares and the run had no assist.
  void share(int level, const std::string& code, int assists, const std::string& replay);
  OnlineBoard board(int level, const std::string& code) override;
  std::optional<SharedRun> shared(int level, const std::string& code) const override;
  void fetchReplay(long long run) override;
  std::optional<BoardReplay> takeReplay() override;

 private:
  struct State;
  void start();
  QueueOpener openQueue_;
  std::shared_ptr<State> state_;
  std::vector<std::thread> threads_;
};

// The player's key pair, kept in the store's file (made and saved on first use); the data
// folder is made the player's alone, so no other user of the machine can read the secret.
// WAIT: the key is on disk before this returns (the command line's --submit); the game lets the
// store write it off the frame loop.
PlayerKey keptPlayerKey(SettingsStore& store, const std::filesystem::path& dataDir, bool wait);

}  // namespace mz
