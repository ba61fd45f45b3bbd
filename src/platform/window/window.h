#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context loaded through libepoxy, or the same
// without a display (SDL's offscreen driver over EGL). Its event pump turns keys, mouse,
// touch and game pads into the engine's input events, in pixels with the origin at the
// bottom-left. Free of SDL and GL headers.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/store/settings_prefs.h"

namespace mz {

class Engine;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::optional<Vec2> position;  // screen position of the frame's top-left corner; centred when unset
  bool fullscreen = false;
  bool offscreen = false;  // no display: SDL_VIDEODRIVER=offscreen unless already chosen
  bool vsync = true;
  std::string title = "mazeroll";
};

class Window {
 public:
  // Throws std::runtime_error naming what failed (no display, no GL 3.3 context …).
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Queues this frame's events into engine.input(). Closing the window asks the app to quit.
  // While an advertisement shows, presses go to its close button and not to the game.
  // F11 and Alt+Enter toggle fullscreen, F3 the frame counter, in the engine's preferences;
  // the window's place and size are kept there while it is not fullscreen.
  void pumpEvents(Engine& engine);
  // Sleeps until an event arrives or `ms` pass, then pumps; false when none came. The loop
  // while minimised, and between the frames of a paused game, which draws again only when
  // something happens.
  bool waitEvents(Engine& engine, int ms);
  // Brings fullscreen and vsync in line with the preferences.
  void apply(const Preferences& preferences);
  // The framebuffer size in pixels (larger than the window's size on high-DPI screens).
  Vec2 drawableSize() const;
  // Pixels per point of the window (a browser's device pixel ratio; 1 on an ordinary desktop).
  float pixelRatio() const;
  void swap();
  // The GL context's description, e.g. "4.5 (Core Profile) Mesa … llvmpipe".
  std::string glDescription() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mz
