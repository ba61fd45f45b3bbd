/*
 * Loads a replay within the size limit, builds a request body from it, the player's key and name,
 * then posts that and polls until the server gives a verdict. The early steps end the run before
 * any network traffic, each failure with its own exit code: 2 for unusable input, 3 for a locked
 * store, 5 for a key that was not saved.
 */
#include "app/submit_run.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/board_api.h"
#include "app/board_client.h"
#include "app/install_paths.h"
#include "platform/core/log.h"
#include "platform/net/http_client.h"
#include "platform/net/player_key.h"
#include "platform/store/settings_store.h"

namespace mz {
namespace {

using nlohmann::json;

constexpr size_t kMaxReplayBytes = BoardApi::kMaxReplayBytes;
constexpr auto kVerdictWait = std::chrono::seconds(180);

int refused(const std::string& reason, int code = 1) {
  std::printf("refused: %s\n", reason.c_str());
  return code;
}

// The answer's reason, or what the status says when the body is not the server's JSON.
std::string reasonOf(const HttpResponse& r) {
  // With exceptions off, a body that is not JSON parses to a discarded value, fails is_object()
  // and falls through to the status text.
  const json j = json::parse(r.body, nullptr, false);
  if (j.is_object() && j.contains("reason") && j["reason"].is_string()) return j["reason"].get<std::string>();
  return "the server answered " + std::to_string(r.status);
}

}  // namespace

int submitRun(const Options& options) {
  std::ifstream in(*options.submit, std::ios::binary);
  if (!in) return refused("cannot read " + *options.submit, 2);
  // One byte over the limit is enough to tell an oversized file from one of exactly the limit,
  // without reading the rest.
  std::string replay(kMaxReplayBytes + 1, '\0');
  in.read(replay.data(), static_cast<std::streamsize>(replay.size()));
  replay.resize(static_cast<size_t>(in.gcount()));
  if (replay.size() > kMaxReplayBytes) return refused(*options.submit + " is larger than 1 MB", 2);

  const std::filesystem::path dataDir =
      options.dataDir ? std::filesystem::path(*options.dataDir) : defaultDataDir();
  Log log;
  std::unique_ptr<SettingsStore> store;
  try {
    store = SettingsStore::open(dataDir, log);
  } catch (const StoreLockedError& e) {
    return refused(e.what(), 3);
  }
  const PlayerKey key = keptPlayerKey(*store, dataDir, true);
  if (store->unsaved().count) return refused("the player key could not be saved in " + dataDir.string(), 5);

  std::string server = *options.server;
  while (server.ends_with('/')) server.pop_back();
  // The hash of the replay's bytes is the id the polls below ask for.
  const std::string hash = sha256Hex(replay);
  const auto body = BoardApi::submitBody(key, *options.name, replay);
  if (!body) return refused("the replay or the name is not UTF-8 text", 2);
  HttpResponse answer = httpPostJson(server + "/api/submit", *body);
  // Counted from the first answer and checked only after a "pending" one, so a verdict that
  // arrives late still counts.
  const auto deadline = std::chrono::steady_clock::now() + kVerdictWait;
  for (;;) {
    if (answer.status == 0) return refused("no answer from " + server + ": " + answer.error, 7);
    const json j = json::parse(answer.body, nullptr, false);
    const std::string status = j.is_object() ? j.value("status", "") : "";
    // An HTTP error is a refusal (code 1) even when its body is not JSON; an unreadable body with
    // a lower status ends as "not understood" (code 7).
    if (answer.status >= 400 || status == "refused") return refused(reasonOf(answer));
    if (status == "accepted") {
      std::printf("accepted: rank %ld of %ld\n", j.value("rank", 0L), j.value("of", 0L));
      return 0;
    }
    if (status != "pending") return refused("the server's answer is not understood", 7);
    if (std::chrono::steady_clock::now() > deadline)
      return refused("the server has not played the run yet; try again later", 7);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    answer = httpGet(server + "/api/submission?id=" + hash);
  }
}

}  // namespace mz
