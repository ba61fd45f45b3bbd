#pragma once
// The engine: time, input, the running scene, and the frame. It is the ground floor: the rooms
// above give it what they add (platform/platform_setup.h wires them): the scene maker that
// builds scenes from files, hooks at fixed points of the frame, and parts it holds for the game
// (the store, the services, the game's own), which it knows by name only.
//
// One frame, in this order:
//   1. input poll (queued and injected events applied)
//   2. frame-start hooks (the advertising and push services deliver their events)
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
//  12. frame-end hooks (the settings store hands changed values to its writer)
// While paused, game time stands still: no physics steps and no delayed routines run, and only
// components that run while paused get steps 6 and 8; input, UI pointer events and rendering go on.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/engine_parts.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/scene_maker.h"
#include "platform/core/services.h"
#include "platform/core/time.h"

namespace mz {

// Parts the rooms above give the engine; their headers are theirs.
class Ads;            // platform/services/ads.h
class Assets;         // platform/scene/scene_loader.h
class PushService;    // platform/services/push.h
class SettingsStore;  // platform/store/settings_store.h
struct Preferences;   // platform/store/settings_prefs.h

class Engine {
 public:
  explicit Engine(std::filesystem::path assetDir);
  ~Engine();

  Registry& registry() { return registry_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  App& app() { return app_; }
  Audio& audio() { return *audio_; }
  void setAudio(std::unique_ptr<Audio> audio) { audio_ = std::move(audio); }
  const std::filesystem::path& assetDir() const { return assetDir_; }

  // What the rooms above gave the engine to hold; exchange() puts another in place of one (a
  // watched replay plays against a scratch store) and hands back the one it replaces.
  EngineParts& parts() { return parts_; }
  template <class T>
  T& get() const {
    return parts_.get<T>();
  }
  template <class T>
  std::unique_ptr<T> exchange(std::type_identity_t<std::unique_ptr<T>> part) {
    return parts_.exchange<T>(std::move(part));
  }
  // The parts every area reaches for.
  SettingsStore& store() const { return get<SettingsStore>(); }
  Ads& ads() const { return get<Ads>(); }
  PushService& push() const { return get<PushService>(); }
  Assets& assets() const { return get<Assets>(); }
  // Loaded from the store with the engine; the window and the sound output apply them.
  Preferences& preferences() const { return get<Preferences>(); }

  // Called with the game time at step 2 of every frame, and at step 12.
  void onFrameStart(std::function<void(double now)> hook) { frameStart_.push_back(std::move(hook)); }
  void onFrameEnd(std::function<void()> hook) { frameEnd_.push_back(std::move(hook)); }
  // Called when the engine goes, after its scene and before its parts (the store commits).
  void onClose(std::function<void()> hook) { close_.push_back(std::move(hook)); }
  void setSceneMaker(std::unique_ptr<SceneMaker> maker) { sceneMaker_ = std::move(maker); }
  SceneMaker& sceneMaker() const;

  // Screen size in pixels; the UI canvas scales to it. The pixel ratio is pixels per point
  // (a browser's CSS pixel), which tells how large the screen is to a finger.
  Vec2 screenSize() const { return screen_; }
  float pixelRatio() const { return pixelRatio_; }
  void setScreenSize(Vec2 s, float pixelRatio = 1) {
    screen_ = s;
    pixelRatio_ = pixelRatio > 0 ? pixelRatio : 1;
  }

  // Each new scene gets its systems (physics, UI) from these, in order.
  void addSceneSetup(std::function<void(Scene&)> setup) { sceneSetups_.push_back(std::move(setup)); }

  // Loads a scene now (start-up, tests). Throws (a SceneError of the scene room) when the file
  // is bad.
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
  EngineParts parts_;
  std::vector<std::function<void(double)>> frameStart_;
  std::vector<std::function<void()>> frameEnd_;
  std::vector<std::function<void()>> close_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<SceneMaker> sceneMaker_;
  std::vector<std::function<void(Scene&)>> sceneSetups_;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  std::function<void(Scene&)> render_;
  std::function<void(Input&)> inputHook_;
  float accumulator_ = 0;
  bool paused_ = false;
  int sceneLoads_ = 0;
  Vec2 screen_{1280, 720};
  float pixelRatio_ = 1;
};

}  // namespace mz
