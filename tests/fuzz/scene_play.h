#pragma once
// Starts a scene from an asset folder and plays a few frames of it: presses on the lower left
// (the stick) and drags it, arrows and Escape between, so every start, physics steps and the
// pointer handlers run. A SceneError (the file is refused, or a template's object path fails at
// its first copy) is the answer; anything else escapes to the caller.

#include <filesystem>
#include <string>

#include "game/game_setup.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"

namespace mz::fuzz {

// Returns the SceneError's message, or "" when the scene loaded and played.
inline std::string startAndPlay(const std::filesystem::path& assets, const std::string& scene) {
  EngineConfig config;
  config.assetDir = assets;
  config.seed = 1;
  auto engine = makeGameEngine(std::move(config));
  engine->log().setCapture(true);
  engine->log().setQuiet(true);
  engine->registry().resetStatics();
  try {
    engine->loadSceneNow(scene);
    const Vec2 screen = engine->screenSize();
    const Vec2 stick{screen.x * 0.12f, screen.y * 0.8f};
    for (int frame = 0; frame < 24; ++frame) {
      Input& input = engine->input();
      if (frame == 4) input.pressPointer(stick);
      if (frame == 6) input.pressKey(Key::Up);
      if (frame == 10) input.releaseKey(Key::Up);
      if (frame == 12) input.releasePointer(stick + Vec2{40, -30});
      if (frame == 14) input.pressPointer(screen * 0.5f);
      if (frame == 15) input.releasePointer(screen * 0.5f);
      if (frame == 18) input.pressKey(Key::Escape);
      if (frame == 19) input.releaseKey(Key::Escape);
      engine->runFrame(1.0f / 60.0f);
    }
  } catch (const SceneError& e) {
    engine->registry().resetStatics();
    return e.what();
  }
  engine->registry().resetStatics();
  return "";
}

}  // namespace mz::fuzz
