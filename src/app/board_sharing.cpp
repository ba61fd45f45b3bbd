/*
 * Joins the board client to the game: the constructor builds it from the stored settings and hooks
 * it to finished runs, while poll() carries changed settings over to it and writes names the
 * server took back into the store. The engine's parts own the client; client_ only points to it.
 */
#include "app/board_sharing.h"

#include "app/board_client.h"
#include "app/replay_session.h"
#include "control/play_preferences.h"
#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/store/settings_store.h"
#include "platform/store/upload_queue.h"
#include "rules/watching.h"

namespace mz {
namespace {

// The stored name, else "Player" and the key's first digits.
std::string boardName(const SettingsStore& store, const PlayerKey& key) {
  // With no name stored, a public key beginning with 3fa9 gives "Player 3fa9".
  const std::string kept = store.getString(BoardSharing::kNameSetting, "");
  return kept.empty() ? "Player " + key.publicKey.substr(0, 4) : kept;
}

}  // namespace

BoardSharing::BoardSharing(Engine& engine, const Options& options, std::filesystem::path dataDir,
                           ReplaySession& session)
    : dataDir_(std::move(dataDir)) {
  SettingsStore& store = engine.store();
  if (options.server) store.setString(kServerSetting, *options.server);
  if (options.name) store.setString(kNameSetting, *options.name);
  BoardClient::Settings settings;
  settings.server = store.getString(kServerSetting, engine.ads().settings.boardServer);
  while (settings.server.ends_with('/')) settings.server.pop_back();
  server_ = settings.server;
  Log& log = engine.log();
  auto client =
      std::make_unique<BoardClient>([dir = dataDir_, &log] { return UploadQueue::open(dir, log); }, settings);
  client_ = client.get();
  engine.parts().give<OnlineBoards>(std::move(client));
  BoardClient* c = client_;
  session.onFinished([c](const FinishedRun& run, const std::string& replay) {
    c->share(run.level, run.code, run.assists, replay);
  });
}

void BoardSharing::poll(Engine& engine) {
  // A watched run plays against a scratch copy of the store: nothing kept there would last.
  if (Watching::active) return;
  SettingsStore& store = engine.store();
  const bool sharing = playPreferences(engine).shareRuns;
  // While the player does not share, a stored key is looked for but none is made; it is still
  // handed on, since a delete needs it.
  if (!key_) {
    if (sharing)
      key_ = keptPlayerKey(store, dataDir_, false);
    else if (auto kept = PlayerKey::fromSeed(store.getString(kPlayerKeySetting, "")))
      key_ = *kept;
    if (key_) client_->setOwnKey(key_);
  }
  std::string server = store.getString(kServerSetting, engine.ads().settings.boardServer);
  while (server.ends_with('/')) server.pop_back();
  // Comes before setSharing(), which may start the threads, so that they begin with the right
  // server.
  if (server != server_) client_->setServer(server_ = server);
  if (key_) name_ = boardName(store, *key_);
  client_->setSharing(sharing ? key_ : std::nullopt, name_);
  // Stored before the comparison below, so a name just taken is not asked for again.
  if (const auto taken = client_->takeRenamed()) store.setString(kSentNameSetting, *taken);
  // A name chosen in the Settings since the server last took one.
  const std::string chosen = store.getString(kNameSetting, "");
  if (sharing && !chosen.empty() && chosen != store.getString(kSentNameSetting, "")) client_->rename(chosen);
}

}  // namespace mz
