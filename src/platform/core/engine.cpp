#include "platform/core/engine.h"

#include "platform/scene/scene_loader.h"

namespace mz {

Engine::Engine(std::filesystem::path assetDir, std::unique_ptr<SettingsStore> store)
    : assetDir_(std::move(assetDir)),
      store_(std::move(store)),
      audio_(std::make_unique<Audio>()),
      assets_(std::make_unique<Assets>(assetDir_)) {
  if (store_) preferences_.load(*store_, log_);
}

Engine::~Engine() {
  // Components may reach the engine's services while they go.
  scene_.reset();
  if (store_) store_->flush();
}

void Engine::loadSceneNow(const std::string& name) { swapScene(name); }

void Engine::loadSceneNow(const std::string& name, const nlohmann::json& description) {
  swapScene(name, description);
}

void Engine::swapScene(const std::string& name) {
  // Parse first: a broken file leaves the running scene as it was.
  auto description = assets_->scene(name);
  swapScene(name, *description);
}

void Engine::swapScene(const std::string& name, const nlohmann::json& description) {
  app_.gameSpeed = 1;  // a level sets its own (the slower-game assist)
  // The old scene goes first: a new scene's components must not meet the old ones.
  scene_.reset();
  accumulator_ = 0;
  paused_ = false;  // a new scene starts running
  auto scene = std::make_unique<Scene>(*this, name);
  for (const auto& setup : sceneSetups_) setup(*scene);
  SceneBuilder(*this, *scene).build(description, name);
  scene_ = std::move(scene);
  ++sceneLoads_;
}

void Engine::runFrame(float seconds) {
  time_.advance(paused_ ? 0.0f : seconds);
  input_.beginFrame();
  if (inputHook_) inputHook_(input_);
  ads_.pump(time_.time);
  push_.pump();
  if (!scene_) return;
  Scene& scene = *scene_;

  scene.runStarts();

  accumulator_ += time_.deltaTime;
  int steps = 0;
  while (accumulator_ >= Time::kFixedStep - 1e-6f && steps < Time::kMaxStepsPerFrame) {
    scene.forEachActive([](Component& c) { c.fixedUpdate(); });
    for (SceneSystem* s : scene.systems()) s->physicsStep(Time::kFixedStep);
    accumulator_ -= Time::kFixedStep;
    ++steps;
  }
  if (steps == Time::kMaxStepsPerFrame) accumulator_ = 0;

  for (SceneSystem* s : scene.systems()) s->pointerEvents();
  const bool paused = paused_;
  scene.forEachActive([paused](Component& c) {
    if (!paused || c.runsWhilePaused()) c.update();
  });
  if (!paused) scene.runRoutines(time_.time);
  scene.forEachActive([paused](Component& c) {
    if (!paused || c.runsWhilePaused()) c.lateUpdate();
  });
  if (render_) render_(scene);
  scene.flushDestroys(time_.time);

  if (!pendingScene_.empty()) {
    const std::string name = std::exchange(pendingScene_, {});
    const std::string previous = scene.name();
    try {
      swapScene(name);
    } catch (const std::exception& e) {
      // A file that does not load is named in the log, and the game goes on where it was.
      log_.error(e.what());
      if (!scene_) swapScene(previous);
    }
  }
  store_->endFrame();
}

}  // namespace mz
