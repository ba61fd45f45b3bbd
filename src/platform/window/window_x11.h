#pragma once
// A window destroyed from outside (xkill, a window manager's "destroy") makes X report errors
// on it, and Xlib's default handler ends the process on the spot, progress unsaved. Watching
// for them instead lets the game end cleanly. Free of X11 headers.

struct SDL_Window;

namespace mz {

// Installs the handler; call once the window exists on the x11 video driver.
void watchX11WindowLoss();
// An X error named the window (or its drawable) since the handler went in.
bool x11WindowLost();
// Asks the X server whether the window still exists: one round trip, so that nothing is drawn
// into a window that was destroyed since the last frame.
bool x11WindowAlive(SDL_Window* window);

}  // namespace mz
