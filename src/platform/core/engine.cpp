#include "platform/core/engine.h"

#include <stdexcept>

namespace mz {

Engine::Engine(std::filesystem::path assetDir)
    : assetDir_(std::move(assetDir)), audio_(std::make_unique<Audio>()) {}

Engine::~Engine() {
  // Components may reach the engine's parts while they go.
  scene_.reset();
  for (const auto& hook : close_) hook();
}

SceneMaker& Engine::sceneMaker() const {
  if (!sceneMaker_) throw std::logic_error("the engine has no scene maker (see installPlatform)");
  return *sceneMaker_;
}

void Engine::loadSceneNow(const std::string& name) { swapScene(name); }

void Engine::loadSceneNow(const std::string& name, const nlohmann::json& description) {
  swapScene(name, description);
}

void Engine::swapScene(const std::string& name) {
  // Parse first: a broken file leaves the running scene as it was.
  auto description = sceneMaker().description(name);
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
  sceneMaker().build(*scene, description, name);
  scene_ = std::move(scene);
  ++sceneLoads_;
}

void Engine::runFrame(float seconds) {
  time_.advance(paused_ ? 0.0f : seconds);
  input_.beginFrame();
  if (inputHook_) inputHook_(input_);
  for (const auto& hook : frameStart_) hook(time_.time);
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
  for (const auto& hook : frameEnd_) hook();
}

}  // namespace mz
