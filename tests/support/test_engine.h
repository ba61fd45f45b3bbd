#pragma once
// A headless engine for tests: in-memory store, captured quiet log, seeded random, every
// registered static back at its process-start value. Which engine a test program gets is the
// support library it links: the whole game's with mazeroll_testing, an area's and those it
// stands on with mazeroll_AREA_testing (area_test_engine.h); tests of the engine layer alone
// build theirs with engineLayerOnly() and link mazeroll_engine_testing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/store/settings_store.h"

namespace mz::test {

class TestEngine {
 public:
  // The engine of the support library linked (see above).
  explicit TestEngine(uint64_t seed = 1, std::unique_ptr<SettingsStore> store = nullptr,
                      std::filesystem::path assetDir = MAZEROLL_ASSET_DIR);
  explicit TestEngine(std::unique_ptr<Engine> engine);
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
  void quiet();
  std::unique_ptr<Engine> engine_;
};

// The engine layer's own components and systems, nothing of the game, reading its assets
// (materials, shaders) from `assetDir`: the game's own name textures only the game registers.
std::unique_ptr<Engine> engineLayerOnly(const std::filesystem::path& assetDir, uint64_t seed = 1);

}  // namespace mz::test
