#pragma once
// Input state for one frame. Every source (SDL events, the test harness, the autoplay bot)
// queues the same events; beginFrame() applies them, so injected input takes the same path
// as a person's.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace mz {

// The keys of a desktop keyboard the game can tell apart. Their names (keyName) are stored in
// the settings, so a name never changes once released.
enum class Key {
  Left,
  Right,
  Up,
  Down,
  W,
  A,
  S,
  D,
  K,
  Escape,
  Space,
  Enter,
  B,
  C,
  E,
  F,
  G,
  H,
  I,
  J,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  T,
  U,
  V,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Tab,
  Backspace,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Backslash,
  Semicolon,
  Apostrophe,
  Comma,
  Period,
  Slash,
  Grave,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  CapsLock,
  LeftShift,
  RightShift,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPlus,
  KeypadMinus,
  KeypadMultiply,
  KeypadDivide,
  KeypadPeriod,
  Count
};

// "W", "Left", "F1", "Num0", ...; "" for Key::Count.
const char* keyName(Key k);
std::optional<Key> keyFromName(std::string_view name);

// A game pad's buttons, named by their position on an Xbox-style layout.
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  LeftStickPress,
  RightStickPress,
  Count
};

const char* padButtonName(PadButton b);
std::optional<PadButton> padButtonFromName(std::string_view name);

struct InputEvent {
  enum class Type {
    KeyDown,
    KeyUp,
    PointerMove,
    PointerDown,
    PointerUp,
    Wheel,
    GamepadAxis,
    PadButtonDown,
    PadButtonUp
  };
  Type type;
  Key key = Key::Count;
  int button = 0;    // pointer button; a touch is button 0
  Vec2 position{0};  // screen pixels, origin bottom-left, y up
  float value = 0;   // wheel steps, or a game-pad axis value in [-1, 1]
  int axis = 0;      // 0 = horizontal, 1 = vertical (game-pad left stick)
  PadButton pad = PadButton::Count;
};

// Everything the game can read from Input in one frame. Replays keep it per frame and put it
// back, so a replay reads what the run read, whatever keys, bindings or window it plays in.
struct InputState {
  Vec2 axes{0};  // "Horizontal", "Vertical"
  Vec2 pointer{0}, downPosition{0}, upPosition{0};
  uint8_t pointerHeld = 0, pointerDown = 0, pointerUp = 0;  // one bit per button
  float wheel = 0;
  std::array<uint8_t, static_cast<size_t>(Key::Count)> keys{};        // kHeld | kDown | kUp
  std::array<uint8_t, static_cast<size_t>(PadButton::Count)> pads{};  // kHeld | kDown | kUp
  static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;
  bool operator==(const InputState&) const = default;
};

class Input {
 public:
  static constexpr int kButtons = 3;
  static constexpr int kHorizontal = 0, kVertical = 1;

  Input();

  void queue(const InputEvent& e) { queued_.push_back(e); }
  // Applies the queued events: the start of every frame.
  void beginFrame();

  // Convenience injectors.
  void pressKey(Key k) { queue({InputEvent::Type::KeyDown, k}); }
  void releaseKey(Key k) { queue({InputEvent::Type::KeyUp, k}); }
  void pressPad(PadButton b) { queue({.type = InputEvent::Type::PadButtonDown, .pad = b}); }
  void releasePad(PadButton b) { queue({.type = InputEvent::Type::PadButtonUp, .pad = b}); }
  void movePointer(Vec2 p) { queue({InputEvent::Type::PointerMove, Key::Count, 0, p}); }
  void pressPointer(Vec2 p, int button = 0) { queue({InputEvent::Type::PointerDown, Key::Count, button, p}); }
  void releasePointer(Vec2 p, int button = 0) { queue({InputEvent::Type::PointerUp, Key::Count, button, p}); }
  void scroll(float steps) { queue({InputEvent::Type::Wheel, Key::Count, 0, pointer_, steps}); }
  void setGamepadAxis(int axis, float value) {
    queue({InputEvent::Type::GamepadAxis, Key::Count, 0, {0, 0}, value, axis});
  }
  // Text pasted from the clipboard (Ctrl+V), read by text fields in the next frame. Not part
  // of InputState: only menus read it, never a level.
  void paste(std::string text) { queuedPaste_ += std::move(text); }
  const std::string& pasted() const { return pasted_; }

  bool key(Key k) const { return k < Key::Count && held_[idx(k)]; }
  bool keyDown(Key k) const { return k < Key::Count && down_[idx(k)]; }
  bool keyUp(Key k) const { return k < Key::Count && up_[idx(k)]; }

  bool pad(PadButton b) const { return b < PadButton::Count && padHeld_[idx(b)]; }
  bool padDown(PadButton b) const { return b < PadButton::Count && padDown_[idx(b)]; }
  bool padUp(PadButton b) const { return b < PadButton::Count && padUp_[idx(b)]; }

  Vec2 pointerPosition() const { return pointer_; }
  bool pointer(int button) const { return button >= 0 && button < kButtons && pointerHeld_[button]; }
  bool pointerDown(int button) const { return button >= 0 && button < kButtons && pointerDown_[button]; }
  bool pointerUp(int button) const { return button >= 0 && button < kButtons && pointerUp_[button]; }
  // Where the pointer went down and up this frame (a tap can do both in one frame).
  Vec2 pointerDownPosition() const { return downPosition_; }
  Vec2 pointerUpPosition() const { return upPosition_; }
  float wheel() const { return wheel_; }

  // "Horizontal" and "Vertical": the axis keys and pad buttons, or the game pad's left stick;
  // in [-1, 1]. By default Horizontal is Left/A against Right/D and Vertical Down/S against Up/W.
  float axis(const std::string& name) const;

  InputState state() const;
  // Replaces this frame's input with `s` (after beginFrame); the axes read s.axes until the
  // next beginFrame.
  void restore(const InputState& s);

  // Which keys and pad buttons push axis kHorizontal or kVertical to -1 and to +1.
  void setAxisKeys(int axis, std::vector<Key> negative, std::vector<Key> positive);
  void setAxisPads(int axis, std::vector<PadButton> negative, std::vector<PadButton> positive);

 private:
  template <typename E>
  static size_t idx(E e) {
    return static_cast<size_t>(e);
  }
  struct AxisBinding {
    std::vector<Key> negativeKeys, positiveKeys;
    std::vector<PadButton> negativePads, positivePads;
  };
  float axisValue(int axis) const;

  std::vector<InputEvent> queued_;
  std::string queuedPaste_, pasted_;
  std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
  std::array<bool, static_cast<size_t>(PadButton::Count)> padHeld_{}, padDown_{}, padUp_{};
  std::array<bool, kButtons> pointerHeld_{}, pointerDown_{}, pointerUp_{};
  Vec2 pointer_{0}, downPosition_{0}, upPosition_{0};
  float wheel_ = 0;
  Vec2 gamepad_{0};
  bool restored_ = false;
  Vec2 restoredAxes_{0};
  std::array<AxisBinding, 2> axes_;
};

}  // namespace mz
