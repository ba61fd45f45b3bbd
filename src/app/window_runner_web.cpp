// The frame loop in a browser page: the browser calls one iteration per animation frame, so
// the page stays responsive and IndexedDB, audio and input events get their turns between
// frames. The game never ends here; the page closing ends it (the store has saved by then).
// A paused game and a hidden tab cost nothing: the browser shows no frames of a hidden tab,
// and a paused game looks at its events and returns until one comes.
#include <alloca.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/stack.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "app/frame_pacer.h"
#include "app/runner.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_prefs.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"
#include "rules/watching.h"

namespace mz {
namespace {

using Clock = std::chrono::steady_clock;

// A page's frames come as slowly as the browser's renderer draws (a software one may take a
// quarter of a second on a large maze); up to half a second of game time is caught up after a
// shown frame, so the clock stays true down to 2 frames per second.
constexpr int kCatchUp = 30;
constexpr float kLongestFrame = kCatchUp * FramePacer::kGameFrame;

struct WebLoop {
  Engine* engine = nullptr;
  FrameDriver driver;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  MixerAudio* mixer = nullptr;
  FramePacer pacer{kCatchUp};
  Clock::time_point last = Clock::now();
  float frameSeconds = 1.0f / 60.0f;
  bool drawThisFrame = true;
  bool ended = false;
  bool replay = false;   // a recorded run plays on whatever the window does
  bool resting = false;  // paused after the last frame: the next draws only if something happened
  int fixedFps = 0;      // --fps: each shown frame runs that rate's game frames, whatever the clock
  long shown = 0;

  __attribute__((noinline)) void iterate() {
    Engine& e = *engine;
    Preferences& prefs = e.preferences();
    if (resting) {
      if (!window->waitEvents(e, 0)) {
        e.store().endFrame();
        return;
      }
      // The event that ended the rest is read by a game frame, so one is due at once; time
      // does not move while paused, so none is owed for the rest itself.
      last = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(FramePacer::kGameFrame));
    } else {
      window->pumpEvents(e);
    }
    window->apply(prefs);
    if (mixer) mixer->setVolumes(prefs.mute ? 0 : prefs.effectsVolume, prefs.mute ? 0 : prefs.musicVolume);
    e.setScreenSize(window->drawableSize(), window->pixelRatio());
    const auto now = Clock::now();
    frameSeconds = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, kLongestFrame);
    last = now;
    int due = ended ? 0 : pacer.due(frameSeconds);
    if (fixedFps && !ended) {
      // The bot's run as fast as the page draws (a slow software renderer too), as offscreen.
      due = FramePacer::dueAtRate(++shown, fixedFps);
      frameSeconds = 1.0f / static_cast<float>(fixedFps);
    }
    // The slower-game assist and a watched run's 2x and 4x, as on the desktop.
    due = pacer.atSpeed(due, e.app().gameSpeed);
    for (int i = 0; i < due; ++i) {
      if (driver && !driver(e)) {
        // The bot is done and its run kept: the page goes on as the player's game (the Boards
        // view shows what became of a shared run). A watched replay stays at its end.
        ended = replay;
        driver = {};
        fixedFps = 0;
        break;
      }
      drawThisFrame = i == due - 1;
      e.runFrame(FramePacer::kGameFrame);
    }
    if (due == 0 && e.scene()) renderer->draw(*e.scene(), e.screenSize(), e.paused() ? 0 : frameSeconds);
    // The store's changes of the last frames go to its writer even when no game frame ran.
    e.store().endFrame();
    resting = e.paused() && !replay && !Watching::active;
  }

  // The tab is hidden (another tab, the phone's home screen): the browser stops calling the
  // loop. A level pauses, as it does when a desktop window is minimised: one game frame, not
  // drawn, sees the page away. Shown again, the time away is not owed.
  void hidden(bool away) {
    Engine& e = *engine;
    if (away && e.scene() && !ended && !e.paused() && !driver && !replay) {
      const bool minimised = e.app().windowMinimised;
      e.app().windowMinimised = true;
      drawThisFrame = false;
      e.runFrame(FramePacer::kGameFrame);
      e.app().windowMinimised = minimised;
      e.store().endFrame();
    }
    last = Clock::now();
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

// For the page's tests: puts the controls a finger can press now in Module.mazerollUiTargets,
// as JSON in CSS pixels from the canvas's top-left: {"ratio": 3, "canvas": [w, h], "targets":
// [{"path", "x", "y", "w", "h", "size"}]}, x to h the part shown and size the whole (a strip
// shows part of an item). Built only when asked.
extern "C" EMSCRIPTEN_KEEPALIVE void mazeroll_ui_targets() {
  nlohmann::json out = {{"targets", nlohmann::json::array()}};
  if (loop && loop->engine->scene()) {
    const Engine& e = *loop->engine;
    const float ratio = e.pixelRatio();
    const Vec2 screen = e.screenSize();
    out["ratio"] = ratio;
    out["canvas"] = {screen.x / ratio, screen.y / ratio};
    if (const UiSystem* ui = e.scene()->system<UiSystem>())
      for (const UiTarget& t : ui->targets())
        out["targets"].push_back({{"path", t.object->path()},
                                  {"x", t.shown.min.x / ratio},
                                  {"y", (screen.y - t.shown.max().y) / ratio},
                                  {"w", t.shown.size.x / ratio},
                                  {"h", t.shown.size.y / ratio},
                                  {"size", {t.rect.size.x / ratio, t.rect.size.y / ratio}}});
  }
  const std::string answer = out.dump();
  EM_ASM({ Module["mazerollUiTargets"] = UTF8ToString($0); }, answer.c_str());
}

// For the page's tests: puts the text shown at PATH (as "BoardsCanvas/Panel/Box/Own") in
// Module.mazerollUiText, null when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE void mazeroll_ui_text(const char* path) {
  const Object* o = loop && loop->engine->scene() ? loop->engine->scene()->findPath(path) : nullptr;
  const Text* t = o && o->activeInHierarchy() ? o->getComponent<Text>() : nullptr;
  const std::string answer = t ? nlohmann::json(t->text).dump() : "null";
  EM_ASM({ Module["mazerollUiText"] = JSON.parse(UTF8ToString($0)); }, answer.c_str());
}

std::function<bool(const std::string& file)> screenshotHook() { return {}; }

int runWindowed(Engine& engine, const Options& options, const FrameDriver& driver) {
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.vsync = true;
  loop = new WebLoop;  // lives as long as the page
  loop->engine = &engine;
  loop->driver = driver;
  loop->replay = options.replay.has_value();
  loop->fixedFps = options.fps.value_or(0);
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
  emscripten_set_visibilitychange_callback(nullptr, false,
                                           [](int, const EmscriptenVisibilityChangeEvent* event, void*) {
                                             loop->hidden(event->hidden != 0);
                                             return EM_FALSE;
                                           });
  // Does not return: the browser calls the iteration from now on.
  callersEnd = emscripten_stack_get_current();
  emscripten_set_main_loop(iterateBelowCallers, 0, 1);
  return 0;
}

}  // namespace mz
