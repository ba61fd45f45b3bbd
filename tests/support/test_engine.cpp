/*
 * Drives an engine from a test: scenes load at once, and time moves only when a test asks for
 * frames. The constructors that delegate here pass in a finished engine, which quiet() then
 * prepares.
 */
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/platform_setup.h"
#include "platform/services/ads.h"
#include "platform/store/settings_store.h"

namespace mz::test {

TestEngine::TestEngine(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) { quiet(); }

void TestEngine::quiet() {
  engine_->registry().resetStatics();
  engine_->log().setCapture(true);
  engine_->log().setQuiet(true);
  // The recorder keeps a pointer to this TestEngine, so the object must stay where it was built
  // for as long as its engine runs.
  engine_->app().urlRecorder = [this](const std::string& url) { openedUrls.push_back(url); };
}

std::unique_ptr<Engine> engineLayerOnly(const std::filesystem::path& assetDir, uint64_t seed) {
  auto engine = std::make_unique<Engine>(assetDir);
  engine->random().seed(seed);
  installPlatform(*engine, SettingsStore::inMemory());
  return engine;
}

// Ends the engine while openedUrls, which its recorder writes to, still exists.
TestEngine::~TestEngine() { engine_.reset(); }

Scene& TestEngine::load(const std::string& name) {
  engine_->loadSceneNow(name);
  return scene();
}

Scene& TestEngine::loadJson(const nlohmann::json& description, const std::string& name) {
  engine_->loadSceneNow(name, description);
  return scene();
}

Scene& TestEngine::loadJson(const std::string& jsonText, const std::string& name) {
  return loadJson(nlohmann::json::parse(jsonText), name);
}

void TestEngine::frames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine_->runFrame(dt);
}

void TestEngine::seconds(float s) {
  // The small tolerance in the loop keeps rounding in the summed time from costing an extra frame.
  const double end = engine_->time().time + s;
  while (engine_->time().time < end - 1e-9) engine_->runFrame(1.0f / 60.0f);
}

std::unique_ptr<InterstitialAd> TestEngine::showInterstitial() {
  // Without latency the two frames below are enough for the load to finish.
  engine_->ads().behaviour.loadLatency = 0;
  auto ad = engine_->ads().createInterstitial(engine_->ads().settings.interstitialUnit);
  ad->load({});
  frames(2);
  EXPECT_TRUE(ad->isLoaded());
  ad->show();
  frames(1);
  EXPECT_TRUE(engine_->ads().showing());
  return ad;
}

Object& TestEngine::find(const std::string& pathOrName) {
  // A slash marks a path and anything else a plain name; a miss throws, so callers always get an
  // object.
  Object* o =
      pathOrName.find('/') != std::string::npos ? scene().findPathAny(pathOrName) : scene().find(pathOrName);
  if (!o) throw std::runtime_error("test: no object '" + pathOrName + "'");
  return *o;
}

}  // namespace mz::test
