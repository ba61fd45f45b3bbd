#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/frame_pacer.h"
#include "app/runner.h"
#include "platform/audio_mixer.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/scene_loader.h"
#include "platform/screenshot.h"
#include "platform/window.h"

namespace mz {
namespace {

// The window of the running loop, for saveScreenshot.
struct Running {
  Engine* engine = nullptr;
  Window* window = nullptr;
  Renderer* renderer = nullptr;
};
Running running;

// Draws the current scene again into the back buffer (which after a swap holds nothing to
// read) and writes it; false when no window is open or the file cannot be written.
bool saveScreenshot(const std::string& path) {
  if (!running.window || !running.engine->scene()) return false;
  const Vec2 size = running.window->drawableSize();
  running.renderer->draw(*running.engine->scene(), size, 0);
  std::string error;
  if (writePng(path, readFrame(size), &error)) return true;
  running.engine->log().error("screenshot: " + error);
  return false;
}

}  // namespace

std::function<bool(const std::string& file)> screenshotHook() { return saveScreenshot; }

int runWindowed(Engine& engine, const Options& options, const FrameDriver& driver) {
  const bool offscreen = options.mode == Options::Mode::Offscreen;
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  wo.offscreen = offscreen;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  try {
    window = std::make_unique<Window>(wo);
    renderer = std::make_unique<Renderer>(engine.assets().dir() / "shaders");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mazeroll: %s\n", e.what());
    return 4;
  }
  if (!options.mute) engine.setAudio(std::make_unique<MixerAudio>(engine.log()));
  running = {&engine, window.get(), renderer.get()};

  float frameSeconds = 1.0f / 60.0f;
  bool drawThisFrame = true;
  engine.setRenderHook([&](Scene& scene) {
    if (drawThisFrame) renderer->draw(scene, engine.screenSize(), frameSeconds);
  });
  const int fps = options.fps.value_or(60);
  FramePacer pacer;
  auto last = std::chrono::steady_clock::now();
  long frame = 0;
  bool ended = false;
  for (long shown = 1; !ended && (!options.frames || frame < *options.frames); ++shown) {
    if (stopRequested() || engine.app().quitRequested()) break;
    window->pumpEvents(engine);
    engine.setScreenSize(window->drawableSize());
    const auto now = std::chrono::steady_clock::now();
    // Offscreen runs show frames at a steady rate, so their screenshots repeat; a window
    // follows the clock.
    int due = FramePacer::dueAtRate(shown, fps);
    frameSeconds = 1.0f / static_cast<float>(fps);
    if (!offscreen) {
      frameSeconds = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
      due = pacer.due(frameSeconds);
    }
    last = now;
    for (int i = 0; i < due; ++i, ++frame) {
      if ((options.frames && frame >= *options.frames) || (driver && !driver(engine))) {
        ended = true;
        break;
      }
      drawThisFrame = i == due - 1;
      engine.runFrame(FramePacer::kGameFrame);
    }
    if (due == 0 && engine.scene()) renderer->draw(*engine.scene(), engine.screenSize(), frameSeconds);
    window->swap();
  }
  int code = 0;
  if (options.screenshot && !saveScreenshot(*options.screenshot)) code = 5;
  engine.setRenderHook({});
  running = {};
  return code;
}

}  // namespace mz
