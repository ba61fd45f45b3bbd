#pragma once
// The engine: services, the running scene, and the frame.
//
// One frame, in this order:
//   1. input poll (queued and injected events applied)
//   2. advertising and push events delivered
//   3. "created" already ran at creation; scene-start steps for components not yet started
//   4. zero or more fixed physics steps of 0.02 s from an accumulator, at most 5:
//      per-step components, then each scene system's physicsStep (simulate, enter events)
//   5. pointer events (UI press/drag/release, then presses and releases of 3D objects)
//   6. per-frame steps
//   7. delayed routines whose wait has passed
//   8. end-of-frame steps
//   9. render
//  10. pending destroys
//  11. pending scene load
//  12. settings store: changed values handed to its writer
// While paused, game time stands still: no physics steps and no delayed routines run, and only
// components that run while paused get steps 6 and 8; input, UI pointer events and rendering go on.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/services/ads.h"
#include "platform/services/push.h"
#include "platform/store/settings_prefs.h"
#include "platform/store/settings_runs.h"
#include "platform/store/settings_store.h"

namespace mz {

class Assets;

class Engine {
 public:
  Engine(std::filesystem::path assetDir, std::unique_ptr<SettingsStore> store);
  ~Engine();

  Registry& registry() { return registry_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  App& app() { return app_; }
  SettingsStore& store() { return *store_; }
  // Puts another store in place (a watched replay plays against a scratch copy); returns the
  // one it replaces.
  std::unique_ptr<SettingsStore> setStore(std::unique_ptr<SettingsStore> store) {
    std::swap(store_, store);
    return store;
  }
  // Finished level runs; in memory unless a file store is set.
  RunStore& runs() { return *runs_; }
  std::unique_ptr<RunStore> setRuns(std::unique_ptr<RunStore> runs) {
    std::swap(runs_, runs);
    return runs;
  }
  Ads& ads() { return ads_; }
  PushService& push() { return push_; }
  Audio& audio() { return *audio_; }
  void setAudio(std::unique_ptr<Audio> audio) { audio_ = std::move(audio); }
  Assets& assets() { return *assets_; }
  // Loaded from the store with the engine; the window and the sound output apply them.
  Preferences& preferences() { return preferences_; }

  // Screen size in pixels; the UI canvas scales to it.
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 s) { screen_ = s; }

  // Each new scene gets its systems (physics, UI) from these, in order.
  void addSceneSetup(std::function<void(Scene&)> setup) { sceneSetups_.push_back(std::move(setup)); }

  // Loads a scene now (start-up, tests). Throws SceneError when the file is bad.
  void loadSceneNow(const std::string& name);
  // Loads a scene from a description in memory ({"objects": [...]}): test fixtures.
  void loadSceneNow(const std::string& name, const nlohmann::json& description);
  // Requests a load at the end of the current frame; the last request of a frame wins.
  void loadScene(const std::string& name) { pendingScene_ = name; }
  Scene* scene() const { return scene_.get(); }
  // The name of the first loaded scene, which is the running one.
  std::string sceneName() const { return scene_ ? scene_->name() : std::string(); }
  // How many scenes have been loaded; tests wait on it.
  int sceneLoads() const { return sceneLoads_; }

  // Runs one frame that advances the game by `seconds`.
  void runFrame(float seconds);
  void setRenderHook(std::function<void(Scene&)> render) { render_ = std::move(render); }
  // Called right after the input poll: recorders read the frame's input there, replays put
  // theirs in its place.
  void setInputHook(std::function<void(Input&)> hook) { inputHook_ = std::move(hook); }

  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

 private:
  void swapScene(const std::string& name);
  void swapScene(const std::string& name, const nlohmann::json& description);

  std::filesystem::path assetDir_;
  Registry registry_;
  Time time_;
  Input input_;
  Random random_;
  Log log_;
  App app_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<RunStore> runs_ = RunStore::inMemory();
  Preferences preferences_;
  Ads ads_;
  PushService push_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Assets> assets_;
  std::vector<std::function<void(Scene&)>> sceneSetups_;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  std::function<void(Scene&)> render_;
  std::function<void(Input&)> inputHook_;
  float accumulator_ = 0;
  bool paused_ = false;
  int sceneLoads_ = 0;
  Vec2 screen_{1280, 720};
};

}  // namespace mz
