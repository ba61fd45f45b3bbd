/*
 * Builds a ready engine from a configuration: platform first, then the deployment settings, then
 * the game's areas in order of dependence. A deployment file that is present but malformed throws
 * and abandons the half-built engine, while an absent one leaves the defaults.
 */
#include "game/game_setup.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "content/content.h"
#include "control/control_components.h"
#include "level/level_components.h"
#include "maze/maze_components.h"
#include "menus/menus_components.h"
#include "platform/platform_setup.h"
#include "platform/services/ads.h"
#include "platform/store/settings_store.h"
#include "rules/rules_components.h"

namespace mz {
namespace {

// Deployment identifiers come from a file, never from code; the package identifier ends up in
// a store address, so it must look like one.
DeploymentSettings readDeployment(const std::filesystem::path& file) {
  DeploymentSettings s;
  std::ifstream in(file);
  // A file that can't be opened is no error: the defaults go back without the checks below.
  if (!in) return s;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
  }
  // An absent key keeps its default; a present one of another type, null included, throws.
  auto text = [&](const char* key, std::string& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_string()) throw std::runtime_error(file.string() + ": '" + key + "' must be a text");
    out = j[key].get<std::string>();
  };
  text("appId", s.appId);
  text("interstitialUnit", s.interstitialUnit);
  text("rewardedUnit", s.rewardedUnit);
  text("bannerUnit", s.bannerUnit);
  text("packageId", s.packageId);
  text("boardServer", s.boardServer);
  // Empty is accepted; otherwise only the prefix is checked, in lower case.
  if (!s.boardServer.empty() && !s.boardServer.starts_with("http://") &&
      !s.boardServer.starts_with("https://"))
    throw std::runtime_error(file.string() +
                             ": 'boardServer' is not an http:// or https:// address: " + s.boardServer);
  // The whole text must match, with at least two dotted parts that each start with a letter:
  // "com.example" passes, "game" and "com.1x" do not.
  static const std::regex package(R"([A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*)+)");
  if (!std::regex_match(s.packageId, package))
    throw std::runtime_error(file.string() + ": 'packageId' is not a package identifier: " + s.packageId);
  return s;
}

}  // namespace

std::unique_ptr<Engine> makeGameEngine(EngineConfig config) {
  auto store = config.store ? std::move(config.store) : SettingsStore::inMemory();
  auto engine = std::make_unique<Engine>(config.assetDir);
  registerContent();
  // Comes before installControl, which reads preferences and bindings from the engine's store.
  installPlatform(*engine, std::move(store));
  if (config.seed) engine->random().seed(*config.seed);
  engine->ads().settings = readDeployment(config.assetDir / "config" / "deployment.json");
  // Each area on those below it.
  installLevel(*engine);
  installControl(*engine);
  installRules(*engine);
  registerMazeComponents(engine->registry());
  registerMenusComponents(engine->registry());
  return engine;
}

}  // namespace mz
