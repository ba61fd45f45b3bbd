/*
 * Owns the SDL window, its OpenGL context and the opened game pads, and translates SDL's events
 * into the engine's input events. Window is a thin shell over Impl: pumpEvents and waitEvents take
 * events off SDL's queue and hand them to Impl::handle, which drops them, acts on them or queues
 * them on the engine's Input. Window keys only change the Preferences; the window itself follows
 * when apply compares those with the state kept in Impl. Pointer positions leave here in
 * framebuffer pixels counted from the bottom-left. The constructor must succeed first, as the
 * other methods use its window and context.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include "platform/render/gl_api.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/render/renderer_ui.h"
#include "platform/services/ads.h"
#ifndef __EMSCRIPTEN__
#include "platform/window/window_x11.h"
#endif

namespace mz {
namespace {

// SDL counts the users of each subsystem, so the same mask must go to SDL_InitSubSystem and to
// SDL_QuitSubSystem.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
// As a fraction of full deflection.
constexpr float kStickDeadZone = 0.15f;

// Indexed by the distance from SDLK_a, so it must stay in alphabetical order: SDLK_c is 2 places
// on and gives Key::C.
constexpr Key kLetters[] = {Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G, Key::H, Key::I,
                            Key::J, Key::K, Key::L, Key::M, Key::N, Key::O, Key::P, Key::Q, Key::R,
                            Key::S, Key::T, Key::U, Key::V, Key::W, Key::X, Key::Y, Key::Z};

// Steps through consecutive enumerators: SDLK_F5 lies 4 after SDLK_F1, so keyOf gets the fourth
// key after Key::F1. Num0 to Num9, F1 to F12 and Keypad1 to Keypad9 must therefore stay unbroken
// runs in Key.
template <typename E>
E offset(E first, int by) {
  return static_cast<E>(static_cast<int>(first) + by);
}

// Ctrl+V, or Shift+Insert: the clipboard's text instead of a key.
bool isPaste(const SDL_KeyboardEvent& k) {
  // Only the press counts as a paste; the release goes on as an ordinary KeyUp.
  const Uint16 mod = k.keysym.mod;
  return k.type == SDL_KEYDOWN && (((mod & KMOD_CTRL) && k.keysym.sym == SDLK_v) ||
                                   ((mod & KMOD_SHIFT) && k.keysym.sym == SDLK_INSERT));
}

// Works on keycodes, which follow the user's keyboard layout, not on the physical place of a key.
// The ranges rely on SDL numbering these keys in a row; keypad 0 comes after keypad 9 there, so it
// has its own case below. A key without a counterpart gives nullopt and is dropped by handle.
std::optional<Key> keyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return kLetters[k - SDLK_a];
  if (k >= SDLK_0 && k <= SDLK_9) return offset(Key::Num0, k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return offset(Key::F1, k - SDLK_F1);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return offset(Key::Keypad1, k - SDLK_KP_1);
  switch (k) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_MINUS:
      return Key::Minus;
    // Layouts with a plus key of its own send SDLK_PLUS, so both mean the same key to the game.
    case SDLK_EQUALS:
    case SDLK_PLUS:
      return Key::Equals;
    case SDLK_LEFTBRACKET:
      return Key::LeftBracket;
    case SDLK_RIGHTBRACKET:
      return Key::RightBracket;
    case SDLK_BACKSLASH:
      return Key::Backslash;
    case SDLK_SEMICOLON:
      return Key::Semicolon;
    case SDLK_QUOTE:
      return Key::Apostrophe;
    case SDLK_COMMA:
      return Key::Comma;
    case SDLK_PERIOD:
      return Key::Period;
    case SDLK_SLASH:
      return Key::Slash;
    case SDLK_BACKQUOTE:
      return Key::Grave;
    case SDLK_INSERT:
      return Key::Insert;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_CAPSLOCK:
      return Key::CapsLock;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftCtrl;
    case SDLK_RCTRL:
      return Key::RightCtrl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_KP_0:
      return Key::Keypad0;
    case SDLK_KP_PLUS:
      return Key::KeypadPlus;
    case SDLK_KP_MINUS:
      return Key::KeypadMinus;
    case SDLK_KP_MULTIPLY:
      return Key::KeypadMultiply;
    case SDLK_KP_DIVIDE:
      return Key::KeypadDivide;
    case SDLK_KP_PERIOD:
      return Key::KeypadPeriod;
    default:
      return std::nullopt;
  }
}

// Buttons not listed here give nullopt, and handle queues nothing for them.
std::optional<PadButton> padButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return PadButton::LeftStickPress;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return PadButton::RightStickPress;
    default:
      return std::nullopt;
  }
}

// SDL numbers buttons left 1, middle 2, right 3; the game's pointer buttons are 0, 1, 2 as
// left, right, middle.
int buttonOf(Uint8 b) {
  // Other buttons, such as those on a mouse's side, give -1, which pointer() ignores.
  return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
}

// Maps a raw axis to -1..1 with a dead zone, stretching the rest so that the value grows from 0 at
// its edge without a jump: a deflection of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5. The clamp is
// for -32768, which would otherwise fall just below -1.
float stickValue(Sint16 raw) {
  const float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
  if (std::abs(v) < kStickDeadZone) return 0;
  return std::copysign((std::abs(v) - kStickDeadZone) / (1 - kStickDeadZone), v);
}

}  // namespace

// Keeps SDL and GL types out of the header. It frees nothing itself: ~Window releases the handles
// in the order they need.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // The mode last asked of SDL, which apply compares with the preference; windowKey leaves it
  // alone.
  bool fullscreen = false;
  bool vsync = false;
  bool offscreen = false;
  bool x11 = false;
  // Keyed by instance id, the number that a removal event carries. Each pad stays open until that
  // event or ~Window.
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  Vec2 stick{0};                       // the left stick last given to the input
  std::optional<SDL_FingerID> finger;  // the one finger that acts as the pointer
  GLsync lastFrame = nullptr;          // fence behind the last swapped frame

  Vec2 windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {w, h};
  }
  Vec2 drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
  }
  // Window coordinates (top-left origin, points) to pixels with the origin at the bottom-left.
  Vec2 toPixels(float x, float y) const {
    // With an 800x600 window and a 1600x1200 framebuffer the scale is 2, so (100, 50) becomes
    // (200, 1200 - 100) = (200, 1100). A window without size uses scale 1 instead of dividing by
    // zero.
    const Vec2 win = windowSize(), px = drawable();
    const Vec2 scale = win.x > 0 && win.y > 0 ? px / win : Vec2(1);
    return {x * scale.x, px.y - y * scale.y};
  }

  // Presses and releases of mouse and finger both pass through here, so an advertisement needs
  // only this one check to keep presses from the game.
  void pointer(Engine& engine, InputEvent::Type type, int button, Vec2 at) {
    if (button < 0) return;
    Ads& ads = engine.ads();
    if (ads.showing() && type == InputEvent::Type::PointerDown) {
      if (adCloseButton(drawable()).contains(at)) ads.closeShowing();
      return;
    }
    // A release is queued even while an advertisement shows, so a press begun before it appeared
    // still ends.
    engine.input().queue({type, Key::Count, button, at});
  }

  // The window's own keys; true when the key was one of them.
  bool windowKey(Engine& engine, const SDL_KeyboardEvent& k) {
    Preferences& p = engine.preferences();
    const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    if (k.keysym.sym == SDLK_F11 || (alt && (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER))) {
      // Repeats are skipped, or holding the key would keep flipping the mode. Releases and repeats
      // still return true, so the game sees no part of the key.
      if (k.type == SDL_KEYDOWN && !k.repeat) p.fullscreen = !p.fullscreen;
    } else if (k.keysym.sym == SDLK_F3) {
      if (k.type == SDL_KEYDOWN && !k.repeat) p.showFps = !p.showFps;
    } else {
      return false;
    }
    p.save(engine.store());
    return true;
  }

  // The place of the frame, decorations included: a new window asks the window manager for
  // its frame's corner, so keeping the inner corner moved the window down by its title bar on
  // every start.
  void savePlace(Preferences& p) {
    // SDL reports the corner inside the decorations: at (100, 130) with a 2 pixel left border and
    // a 30 pixel title bar, (98, 100) is stored. Where the border sizes are not available, they
    // count as 0.
    int x = 0, y = 0, top = 0, left = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    p.windowX = x - left;
    p.windowY = y - top;
  }

  void windowEvent(Engine& engine, const SDL_WindowEvent& w) {
    App& app = engine.app();
    Preferences& p = engine.preferences();
    switch (w.event) {
      case SDL_WINDOWEVENT_CLOSE:
        app.quit();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        app.windowFocused = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        app.windowFocused = false;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      // A hidden window counts as minimised, since neither can be seen.
      case SDL_WINDOWEVENT_HIDDEN:
        app.windowMinimised = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_MAXIMIZED:
        app.windowMinimised = false;
        break;
      case SDL_WINDOWEVENT_MOVED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Keeps the stored place that of the ordinary window. apply sets the flag before it calls
        // SDL, so the size events of entering fullscreen are already skipped here; SDL's own flags
        // also rule out a minimised window.
        if (!fullscreen && !(SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) {
          savePlace(p);
          SDL_GetWindowSize(window, &p.windowWidth, &p.windowHeight);
          p.save(engine.store());
        }
        break;
      default:
        break;
    }
  }

  // The left stick is read from the pads' state after the events, not from their motion
  // events: SDL takes the first value an axis reports as its rest and sends no event for it,
  // and a browser's pad reports an axis only when it changes, so a stick pushed from the centre
  // in one poll never rolled the ball. The most deflected stick of all pads steers.
  void readSticks(Input& in) {
    Vec2 strongest{0};
    for (const auto& [id, pad] : pads) {
      // The stick's y grows downwards; the game's "Vertical" grows forwards.
      const Vec2 v{stickValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)),
                   -stickValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY))};
      // Squared lengths order the sticks as lengths would. With no pads left the result stays
      // zero, so unplugging a pad with its stick pushed centres the axes.
      if (glm::dot(v, v) > glm::dot(strongest, strongest)) strongest = v;
    }
    // Input hears only of changes; a stick held still sends nothing.
    if (strongest == stick) return;
    stick = strongest;
    in.setGamepadAxis(0, stick.x);
    in.setGamepadAxis(1, stick.y);
  }

  // For keys the order of the checks matters: the window's own keys come first and so work during
  // an advertisement, then repeats are dropped, then an advertisement swallows the rest, and only
  // then can a key paste or reach the game.
  void handle(Engine& engine, const SDL_Event& e) {
    Input& in = engine.input();
    using T = InputEvent::Type;
    switch (e.type) {
      case SDL_QUIT:
        engine.app().quit();
        break;
      case SDL_WINDOWEVENT:
        windowEvent(engine, e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (windowKey(engine, e.key)) break;
        // One press gives one KeyDown however long it is held, and a held Ctrl+V pastes once.
        if (e.key.repeat) break;
        if (engine.ads().showing()) {  // Escape is the advertisement's close control too
          if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) engine.ads().closeShowing();
          break;
        }
        if (isPaste(e.key)) {
          // SDL allocates this text for the caller, who must return it with SDL_free.
          if (char* text = SDL_GetClipboardText()) {
            in.paste(text);
            SDL_free(text);
          }
          break;
        }
        if (auto k = keyOf(e.key.keysym.sym)) in.queue({e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, *k});
        break;
      case SDL_MOUSEMOTION:
        // Mouse events that SDL makes from touches are skipped here and below, or one touch would
        // act twice, as a finger and as a mouse.
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          in.queue({T::PointerMove, Key::Count, 0, toPixels(e.motion.x, e.motion.y)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        pointer(engine, e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp,
                buttonOf(e.button.button), toPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        // preciseY carries the fractions of a step that touchpads send. With flipped scrolling SDL
        // reports the opposite sign, which is undone here: 0.5 becomes -0.5.
        const float steps = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        if (steps != 0) in.scroll(steps);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const Vec2 px = drawable();
        // Finger positions run from 0 to 1 with y downwards: (0.25, 0.25) on 1600x1200 pixels is
        // (400, 900).
        const Vec2 at{e.tfinger.x * px.x, (1 - e.tfinger.y) * px.y};
        // The first finger down becomes the pointer; others are ignored until it lifts. A finger
        // already resting on the screen does not take over then, as only a new touch does.
        if (e.type == SDL_FINGERDOWN && !finger) {
          finger = e.tfinger.fingerId;
          // A finger has no movement before it lands, so the pointer is brought to it before the
          // press.
          in.queue({T::PointerMove, Key::Count, 0, at});
          pointer(engine, T::PointerDown, 0, at);
        } else if (finger && *finger == e.tfinger.fingerId) {
          if (e.type == SDL_FINGERMOTION) {
            in.queue({T::PointerMove, Key::Count, 0, at});
          } else {
            finger.reset();
            pointer(engine, T::PointerUp, 0, at);
          }
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // Here "which" is a device index, good only for opening the pad, so its instance id is
        // looked up for the map. SDL also sends this event for pads already connected at the
        // start.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
          pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // Here "which" is the instance id; a pad that could not be opened is not in the map.
        if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
          SDL_GameControllerClose(it->second);
          pads.erase(it);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (auto b = padButtonOf(e.cbutton.button))
          in.queue(
              {.type = e.type == SDL_CONTROLLERBUTTONDOWN ? T::PadButtonDown : T::PadButtonUp, .pad = *b});
        break;
      default:
        break;
    }
  }
};

// If this throws, ~Window does not run, so each failure below undoes by hand what was set up
// before it.
Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
  // A driver named in the environment is accepted even if it shows nothing, so the check for such
  // drivers is skipped.
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  // Without a display SDL would try Wayland and X first and fail noisily.
  if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as finger events
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(kSubsystems) != 0)
    throw std::runtime_error(std::string("no display (") + SDL_GetError() +
                             "); run with --offscreen or --headless");
  // Without a display SDL falls back to drivers that show nothing: say so instead of playing
  // to no one.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!options.offscreen && !driverChosen &&
      (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    SDL_QuitSubSystem(kSubsystems);
    throw std::runtime_error(
        "no display to open a window on (DISPLAY and WAYLAND_DISPLAY unset?); run with --offscreen or "
        "--headless");
  }
#ifdef __EMSCRIPTEN__
  // WebGL2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL chooses the pixel format when it creates the window, so the attributes must be set before
  // that.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // With high DPI allowed the framebuffer can be larger than the window's size in points, which is
  // why toPixels and pixelRatio exist.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int x = options.position ? static_cast<int>(options.position->x) : SDL_WINDOWPOS_CENTERED;
  const int y = options.position ? static_cast<int>(options.position->y) : SDL_WINDOWPOS_CENTERED;
  impl_->window = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
  impl_->fullscreen = options.fullscreen;
  if (!impl_->window) {
    // Copied before the cleanup, whose SDL calls could replace the message.
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(kSubsystems);
    throw std::runtime_error("cannot open a window: " + error);
  }
  impl_->context = SDL_GL_CreateContext(impl_->window);
#ifdef __EMSCRIPTEN__
  if (!impl_->context) {
    const std::string error = SDL_GetError();
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(kSubsystems);
    throw std::runtime_error("this browser cannot give the game WebGL2: " + error);
  }
#else
  // epoxy_gl_version gives ten times the major version plus the minor, so 33 is OpenGL 3.3. It
  // needs a current context, which SDL_GL_CreateContext leaves behind.
  if (!impl_->context || epoxy_gl_version() < 33) {
    const std::string error = impl_->context ? "OpenGL 3.3 is not available" : SDL_GetError();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(kSubsystems);
    throw std::runtime_error("no OpenGL 3.3 core context: " + error);
  }
  impl_->x11 = driver == "x11";
  if (impl_->x11) watchX11WindowLoss();
#endif
  impl_->offscreen = options.offscreen;
  impl_->vsync = options.vsync && !options.offscreen;
#ifndef __EMSCRIPTEN__
  SDL_GL_SetSwapInterval(impl_->vsync ? 1 : 0);  // the browser sets the pace of the page's frames
#endif
}

Window::~Window() {
  // The fence belongs to the context, so it goes while that still exists.
  if (impl_->lastFrame) glDeleteSync(impl_->lastFrame);
  for (auto& [id, pad] : impl_->pads) SDL_GameControllerClose(pad);
    // A window destroyed from outside is not destroyed again: X would answer with an error
    // that ends the process the moment SDL hands error handling back to Xlib.
#ifndef __EMSCRIPTEN__
  if (impl_->x11 && x11WindowLost()) return;
#endif
  // The reverse of creation: the context needs its window, and the window needs the video
  // subsystem.
  SDL_GL_DeleteContext(impl_->context);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(kSubsystems);
}

void Window::pumpEvents(Engine& engine) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->handle(engine, e);
  // Read once the queue is empty, when SDL's pad state is up to date and pads added or removed are
  // already in the map.
  impl_->readSticks(engine.input());
#ifndef __EMSCRIPTEN__
  // A window destroyed from outside ends the game as closing it would.
  if (impl_->x11 && (x11WindowLost() || !x11WindowAlive(impl_->window))) engine.app().quit();
#endif
}

bool Window::waitEvents(Engine& engine, int ms) {
  SDL_Event e;
  const bool any = SDL_WaitEventTimeout(&e, ms) != 0;
  // SDL_WaitEventTimeout has taken this event off the queue, so pumpEvents would no longer find
  // it.
  if (any) impl_->handle(engine, e);
  // Runs after a timeout too, so the sticks and the loss of the window are still checked.
  pumpEvents(engine);
  return any;
}

// Acts only on differences, so repeated calls with the same preferences change nothing.
void Window::apply(const Preferences& p) {
  if (p.fullscreen != impl_->fullscreen) {
    impl_->fullscreen = p.fullscreen;
    SDL_SetWindowFullscreen(impl_->window, p.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  // The new value is kept only if the driver accepts it; after a refusal the next call tries
  // again.
  if (!impl_->offscreen && p.vsync != impl_->vsync && SDL_GL_SetSwapInterval(p.vsync ? 1 : 0) == 0)
    impl_->vsync = p.vsync;
}

Vec2 Window::drawableSize() const { return impl_->drawable(); }

float Window::pixelRatio() const {
  // A framebuffer 2560 wide on a window 1280 wide gives 2; a window without width gives 1.
  const Vec2 points = impl_->windowSize();
  return points.x > 0 ? impl_->drawable().x / points.x : 1.0f;
}

void Window::swap() {
  SDL_GL_SwapWindow(impl_->window);
  // The browser paces frames itself, and WebGL cannot wait on a fence.
#ifndef __EMSCRIPTEN__
  // Waiting for the frame before this one keeps at most two frames in the driver: without it
  // a software driver under load queues frame after frame, and its memory with them.
  if (impl_->lastFrame) {
    // Waits at most one second (the limit is in nanoseconds) and then goes on regardless, so a
    // stalled driver slows the game but cannot hang it here. The flush bit makes sure the fence
    // has been sent off, or the wait might not end before the limit.
    glClientWaitSync(impl_->lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
    glDeleteSync(impl_->lastFrame);
  }
  // Placed after the swap, so it signals once this frame's commands are done; the next swap waits
  // on it.
  impl_->lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

std::string Window::glDescription() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString gives null on failure, and a std::string must not be built from null.
  return std::string(version ? version : "?") + " " + (renderer ? renderer : "?");
}

}  // namespace mz
