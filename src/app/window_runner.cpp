#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/frame_pacer.h"
#include "app/runner.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"
#include "platform/window/window.h"
#include "rules/watching.h"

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
  Preferences& prefs = engine.preferences();
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  // The last window comes back unless the command line asks for a size.
  if (!options.sizeGiven && prefs.windowWidth > 0 && prefs.windowHeight > 0 && !offscreen) {
    wo.width = prefs.windowWidth;
    wo.height = prefs.windowHeight;
    wo.position = Vec2(prefs.windowX, prefs.windowY);
  }
  if (options.fullscreen) prefs.fullscreen = true;
  wo.fullscreen = prefs.fullscreen;
  wo.vsync = prefs.vsync;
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
  MixerAudio* mixer = nullptr;
  if (!options.mute) {
    auto audio = std::make_unique<MixerAudio>(engine.log());
    mixer = audio.get();
    engine.setAudio(std::move(audio));
  }
  running = {&engine, window.get(), renderer.get()};

  float frameSeconds = 1.0f / 60.0f;
  bool drawThisFrame = true;
  // Paused, effects stand still with the rest of the game.
  engine.setRenderHook([&](Scene& scene) {
    if (drawThisFrame) renderer->draw(scene, engine.screenSize(), engine.paused() ? 0 : frameSeconds);
  });
  const int fps = options.fps.value_or(60);
  FramePacer pacer;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  long frame = 0;
  bool ended = false;
  for (long shown = 1; !ended && (!options.frames || frame < *options.frames); ++shown) {
    if (stopRequested() || engine.app().quitRequested()) break;
    window->pumpEvents(engine);
    if (engine.app().quitRequested()) break;  // the window may be gone: nothing more is drawn
    // Minimised, nothing is drawn and the game waits on its events (the level pauses itself).
    while (!offscreen && engine.app().windowMinimised && !stopRequested() && !engine.app().quitRequested()) {
      engine.store().endFrame();
      window->waitEvents(engine, 100);
      last = Clock::now();
    }
    window->apply(prefs);
    if (mixer) mixer->setVolumes(prefs.mute ? 0 : prefs.effectsVolume, prefs.mute ? 0 : prefs.musicVolume);
    engine.setScreenSize(window->drawableSize(), window->pixelRatio());
    const auto now = Clock::now();
    // Offscreen runs show frames at a steady rate, so their screenshots repeat; a window
    // follows the clock.
    int due = FramePacer::dueAtRate(shown, fps);
    frameSeconds = 1.0f / static_cast<float>(fps);
    if (!offscreen) {
      frameSeconds = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
      due = pacer.due(frameSeconds);
    }
    last = now;
    due = pacer.atSpeed(due, engine.app().gameSpeed);
    for (int i = 0; i < due; ++i, ++frame) {
      if ((options.frames && frame >= *options.frames) || (driver && !driver(engine))) {
        ended = true;
        break;
      }
      drawThisFrame = i == due - 1;
      engine.runFrame(FramePacer::kGameFrame);
    }
    if (due == 0 && engine.scene())
      renderer->draw(*engine.scene(), engine.screenSize(), engine.paused() ? 0 : frameSeconds);
    window->swap();
    // Where vsync is missing the cap keeps a core from spinning. Paused, nothing moves until
    // the player does something, so the next frame waits for an event.
    if (offscreen) continue;
    if (engine.paused() && !options.replay && !Watching::active) {
      while (!window->waitEvents(engine, 100) && !stopRequested() && !engine.app().quitRequested())
        engine.store().endFrame();
      // The event that ended the wait (Escape, a click on Resume) is read by a game frame, so one
      // is due at once; time does not move while paused, so none is owed for the wait itself.
      last = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(FramePacer::kGameFrame));
    } else if (prefs.frameCap > 0)
      std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / prefs.frameCap));
  }
  // Progress first: closing a window that was destroyed from outside may not go well.
  engine.store().flush();
  int code = 0;
  if (options.screenshot && !saveScreenshot(*options.screenshot)) code = 5;
  engine.setRenderHook({});
  running = {};
  return code;
}

}  // namespace mz
