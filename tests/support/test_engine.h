#pragma once
// A headless game engine for tests: in-memory store, captured quiet log, seeded random,
// every static of the game back at its process-start value.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "platform/core/engine.h"

namespace mz::test {

class TestEngine {
 public:
  explicit TestEngine(uint64_t seed = 1, std::unique_ptr<SettingsStore> store = nullptr,
                      std::filesystem::path assetDir = MAZEROLL_ASSET_DIR);
  ~TestEngine();

  Engine& operator*() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  Engine& engine() { return *engine_; }
  Scene& scene() { return *engine_->scene(); }

  // Loads a scene file from assets/scenes, or a description given inline.
  Scene& load(const std::string& name);
  Scene& loadJson(const nlohmann::json& description, const std::string& name = "test");
  Scene& loadJson(const std::string& jsonText, const std::string& name = "test");
  Scene& loadJson(const char* jsonText, const std::string& name = "test") {
    return loadJson(std::string(jsonText), name);
  }

  // Runs frames of 1/60 s (or `dt`).
  void frames(int n, float dt = 1.0f / 60.0f);
  // Runs frames of 1/60 s until `seconds` of game time have passed.
  void seconds(float seconds);

  Object& find(const std::string& pathOrName);
  // Loads an interstitial at once and shows it: the full-screen advertisement panel is up
  // after this returns. The advertisement lives as long as the returned object.
  std::unique_ptr<InterstitialAd> showInterstitial();
  std::vector<std::string> openedUrls;

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace mz::test
