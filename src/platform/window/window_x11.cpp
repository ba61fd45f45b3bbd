#include "platform/window/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace mz {
namespace {

std::atomic<bool> lost{false};

int onXError(Display*, XErrorEvent* e) {
  // Any failed request after the window went away means the window is gone; nothing of ours
  // makes X requests that fail otherwise.
  (void)e;
  lost = true;
  return 0;
}

}  // namespace

void watchX11WindowLoss() { XSetErrorHandler(onXError); }

bool x11WindowLost() { return lost; }

bool x11WindowAlive(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  XWindowAttributes attributes;
  return XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0 && !lost;
}

}  // namespace mz
