// The frame loop in a browser page: the browser calls one iteration per animation frame, so
// the page stays responsive and IndexedDB, audio and input events get their turns between
// frames. The game never ends here; the page closing ends it (the store has saved by then).
#include <alloca.h>
#include <emscripten.h>
#include <emscripten/stack.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "app/frame_pacer.h"
#include "app/runner.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_prefs.h"
#include "platform/store/settings_store.h"
#include "platform/window/window.h"

namespace mz {
namespace {

struct WebLoop {
  Engine* engine = nullptr;
  FrameDriver driver;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  MixerAudio* mixer = nullptr;
  FramePacer pacer;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  float frameSeconds = 1.0f / 60.0f;
  bool drawThisFrame = true;
  bool ended = false;

  __attribute__((noinline)) void iterate() {
    Engine& e = *engine;
    Preferences& prefs = e.preferences();
    window->pumpEvents(e);
    window->apply(prefs);
    if (mixer) mixer->setVolumes(prefs.mute ? 0 : prefs.effectsVolume, prefs.mute ? 0 : prefs.musicVolume);
    e.setScreenSize(window->drawableSize());
    const auto now = std::chrono::steady_clock::now();
    frameSeconds = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
    last = now;
    const int due = ended ? 0 : pacer.due(frameSeconds);
    for (int i = 0; i < due; ++i) {
      if (driver && !driver(e)) {
        ended = true;
        break;
      }
      drawThisFrame = i == due - 1;
      e.runFrame(FramePacer::kGameFrame);
    }
    if (due == 0 && e.scene()) renderer->draw(*e.scene(), e.screenSize(), e.paused() ? 0 : frameSeconds);
    // The store's changes of the last frames go to its writer even when no game frame ran.
    e.store().endFrame();
  }
};

WebLoop* loop = nullptr;
std::uintptr_t callersEnd = 0;  // the lowest address of runWindowed's callers' frames

// emscripten_set_main_loop leaves runWindowed's callers without destroying anything on their
// frames (the game's objects, and the lambdas that hold references to them, stay), but the
// browser's calls start with the stack pointer back above those frames. Stepping over them
// first keeps a frame from overwriting them.
void iterateBelowCallers() {
  const std::uintptr_t here = emscripten_stack_get_current();
  volatile char* gap = static_cast<char*>(alloca(here > callersEnd ? here - callersEnd : 1));
  gap[0] = 0;
  loop->iterate();
}

}  // namespace

std::function<bool(const std::string& file)> screenshotHook() { return {}; }

int runWindowed(Engine& engine, const Options& options, const FrameDriver& driver) {
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.vsync = true;
  loop = new WebLoop;  // lives as long as the page
  loop->engine = &engine;
  loop->driver = driver;
  try {
    loop->window = std::make_unique<Window>(wo);
    loop->renderer = std::make_unique<Renderer>(engine.assets().dir() / "shaders");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mazeroll: %s\n", e.what());
    return 4;
  }
  if (!options.mute) {
    auto audio = std::make_unique<MixerAudio>(engine.log());
    loop->mixer = audio.get();
    engine.setAudio(std::move(audio));
  }
  engine.setRenderHook([](Scene& scene) {
    if (loop->drawThisFrame)
      loop->renderer->draw(scene, loop->engine->screenSize(),
                           loop->engine->paused() ? 0 : loop->frameSeconds);
  });
  // Does not return: the browser calls the iteration from now on.
  callersEnd = emscripten_stack_get_current();
  emscripten_set_main_loop(iterateBelowCallers, 0, 1);
  return 0;
}

}  // namespace mz
