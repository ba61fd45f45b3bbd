#pragma once
// The online boards in a player's game: the server and the name (given on the command line,
// kept in the store for later starts; the server's default from the deployment file), the
// board client given to the engine as its OnlineBoards, each finished run handed to it, and,
// once a frame, whether the player shares (the key pair is made the first time they do), the
// name and server the Settings keep (a new name goes to the server as a signed rename).

#include <filesystem>
#include <optional>
#include <string>

#include "app/options.h"
#include "level/online_boards.h"
#include "platform/net/player_key.h"

namespace mz {

class BoardClient;
class Engine;
class ReplaySession;

class BoardSharing {
 public:
  static constexpr const char* kServerSetting = kBoardServerSetting;
  static constexpr const char* kNameSetting = kBoardNameSetting;
  // The name the server last took by a rename: another one kept in
  // kNameSetting is sent as a rename.
  static constexpr const char* kSentNameSetting = "online.sentName";

  BoardSharing(Engine& engine, const Options& options, std::filesystem::path dataDir, ReplaySession& session);
  // Once a frame.
  void poll(Engine& engine);

 private:
  BoardClient* client_ = nullptr;  // the engine holds it
  std::filesystem::path dataDir_;
  std::optional<PlayerKey> key_;
  std::string name_;
  std::string server_;
};

}  // namespace mz
