/*
 * Turns queued input events into per-frame state and answers the game's questions from it.
 * beginFrame() empties the queue into three kinds of flag: held, which lasts across frames, and
 * down and up, which last for one. axis() combines bound keys, pad buttons and the stick into one
 * number. state() packs the frame into a plain record and restore() writes such a record back over
 * the flags, so it must follow beginFrame(), which would otherwise clear what it set.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace mz {
namespace {

// In the order of the enum; the test walks every key both ways.
constexpr const char* kKeyNames[] = {
    "Left",
    "Right",
    "Up",
    "Down",
    "W",
    "A",
    "S",
    "D",
    "K",
    "Escape",
    "Space",
    "Enter",
    "B",
    "C",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "T",
    "U",
    "V",
    "X",
    "Y",
    "Z",
    "Num0",
    "Num1",
    "Num2",
    "Num3",
    "Num4",
    "Num5",
    "Num6",
    "Num7",
    "Num8",
    "Num9",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Tab",
    "Backspace",
    "Minus",
    "Equals",
    "LeftBracket",
    "RightBracket",
    "Backslash",
    "Semicolon",
    "Apostrophe",
    "Comma",
    "Period",
    "Slash",
    "Grave",
    "Insert",
    "Delete",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "CapsLock",
    "LeftShift",
    "RightShift",
    "LeftCtrl",
    "RightCtrl",
    "LeftAlt",
    "RightAlt",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadPlus",
    "KeypadMinus",
    "KeypadMultiply",
    "KeypadDivide",
    "KeypadPeriod",
};
// Catches a missing or extra name, but not two names swapped: the order must still match the enum
// by hand.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count), "every key needs a name");

constexpr const char* kPadButtonNames[] = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Start",
    "LeftShoulder",
    "RightShoulder",
    "DpadUp",
    "DpadDown",
    "DpadLeft",
    "DpadRight",
    "LeftStickPress",
    "RightStickPress",
};
static_assert(std::size(kPadButtonNames) == static_cast<size_t>(PadButton::Count),
              "every pad button needs a name");

// The position of the name in the table is the enum value. The match is exact, case included, and
// an unknown name gives nullopt.
template <typename E, size_t N>
std::optional<E> fromName(const char* const (&names)[N], std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace

const char* keyName(Key k) { return k < Key::Count ? kKeyNames[static_cast<size_t>(k)] : ""; }
std::optional<Key> keyFromName(std::string_view name) { return fromName<Key>(kKeyNames, name); }

const char* padButtonName(PadButton b) {
  return b < PadButton::Count ? kPadButtonNames[static_cast<size_t>(b)] : "";
}
std::optional<PadButton> padButtonFromName(std::string_view name) {
  return fromName<PadButton>(kPadButtonNames, name);
}

Input::Input() {
  setAxisKeys(kHorizontal, {Key::Left, Key::A}, {Key::Right, Key::D});
  setAxisKeys(kVertical, {Key::Down, Key::S}, {Key::Up, Key::W});
}

// Replaces both key lists of the axis and leaves its pad buttons alone; any other axis number is
// ignored.
void Input::setAxisKeys(int axis, std::vector<Key> negative, std::vector<Key> positive) {
  if (axis != kHorizontal && axis != kVertical) return;
  axes_[axis].negativeKeys = std::move(negative);
  axes_[axis].positiveKeys = std::move(positive);
}

void Input::setAxisPads(int axis, std::vector<PadButton> negative, std::vector<PadButton> positive) {
  if (axis != kHorizontal && axis != kVertical) return;
  axes_[axis].negativePads = std::move(negative);
  axes_[axis].positivePads = std::move(positive);
}

// Edges are cleared before the queue is applied, while held flags and the stick keep their last
// value until an event changes them. Events apply in the order queued, so a press and release in
// one frame leave down and up both set and held false.
void Input::beginFrame() {
  down_.fill(false);
  up_.fill(false);
  padDown_.fill(false);
  padUp_.fill(false);
  pointerDown_.fill(false);
  pointerUp_.fill(false);
  wheel_ = 0;
  restored_ = false;
  // A moved-from string has no guaranteed content, so it is cleared explicitly; otherwise old text
  // could be pasted again.
  pasted_ = std::move(queuedPaste_);
  queuedPaste_.clear();
  for (const InputEvent& e : queued_) {
    switch (e.type) {
      case InputEvent::Type::KeyDown:
        if (e.key >= Key::Count) break;
        // Only a change from released to held counts as down, so repeated key-down events for a
        // held key add no new press.
        if (!held_[idx(e.key)]) down_[idx(e.key)] = true;
        held_[idx(e.key)] = true;
        break;
      case InputEvent::Type::KeyUp:
        if (e.key >= Key::Count) break;
        if (held_[idx(e.key)]) up_[idx(e.key)] = true;
        held_[idx(e.key)] = false;
        break;
      case InputEvent::Type::PadButtonDown:
        if (e.pad >= PadButton::Count) break;
        if (!padHeld_[idx(e.pad)]) padDown_[idx(e.pad)] = true;
        padHeld_[idx(e.pad)] = true;
        break;
      case InputEvent::Type::PadButtonUp:
        if (e.pad >= PadButton::Count) break;
        if (padHeld_[idx(e.pad)]) padUp_[idx(e.pad)] = true;
        padHeld_[idx(e.pad)] = false;
        break;
      case InputEvent::Type::PointerMove:
        pointer_ = e.position;
        break;
      case InputEvent::Type::PointerDown:
        if (e.button < 0 || e.button >= kButtons) break;
        pointer_ = downPosition_ = e.position;
        pointerDown_[e.button] = true;
        pointerHeld_[e.button] = true;
        break;
      case InputEvent::Type::PointerUp:
        if (e.button < 0 || e.button >= kButtons) break;
        pointer_ = upPosition_ = e.position;
        // A release without an earlier press moves the pointer but reports no up.
        if (pointerHeld_[e.button]) pointerUp_[e.button] = true;
        pointerHeld_[e.button] = false;
        break;
      case InputEvent::Type::Wheel:
        // Several wheel events in one frame add up.
        wheel_ += e.value;
        break;
      case InputEvent::Type::GamepadAxis:
        if (e.axis == 0 || e.axis == 1) gamepad_[e.axis] = std::clamp(e.value, -1.0f, 1.0f);
        break;
    }
  }
  queued_.clear();
}

float Input::axisValue(int axis) const {
  const AxisBinding& a = axes_[axis];
  // A tap pressed and let go between two frames still steers for the frame it arrives in.
  auto any = [this](const auto& keys, const auto& pads) {
    return std::any_of(keys.begin(), keys.end(), [this](Key k) { return key(k) || keyDown(k); }) ||
           std::any_of(pads.begin(), pads.end(), [this](PadButton b) { return pad(b) || padDown(b); });
  };
  // Opposite sides cancel: Left and Right together give 1 - 1 = 0. Two keys of the same side still
  // count as one.
  return float(any(a.positiveKeys, a.positivePads)) - float(any(a.negativeKeys, a.negativePads));
}

float Input::axis(const std::string& name) const {
  // After restore() the recorded axes answer directly, so the current bindings and stick have no
  // say.
  if (restored_) return name == "Horizontal" ? restoredAxes_.x : name == "Vertical" ? restoredAxes_.y : 0;
  int stick = -1;
  if (name == "Horizontal")
    stick = kHorizontal;
  else if (name == "Vertical")
    stick = kVertical;
  else
    return 0;
  const float keys = axisValue(stick);
  // The larger deflection wins, so a resting pad never masks the keys.
  const float pad = gamepad_[stick];
  // With the stick at 0.3 and a key at -1 the result is -1. On a tie the keys win.
  return std::abs(pad) > std::abs(keys) ? pad : keys;
}

// Stores the axes as resolved values, so the record does not depend on the bindings that produced
// them.
InputState Input::state() const {
  InputState s;
  s.axes = {axis("Horizontal"), axis("Vertical")};
  s.pointer = pointer_;
  s.downPosition = downPosition_;
  s.upPosition = upPosition_;
  for (int b = 0; b < kButtons; ++b) {
    // Button b sets bit b: buttons 0 and 2 held give 1 + 4 = 5.
    s.pointerHeld |= static_cast<uint8_t>(pointerHeld_[b] << b);
    s.pointerDown |= static_cast<uint8_t>(pointerDown_[b] << b);
    s.pointerUp |= static_cast<uint8_t>(pointerUp_[b] << b);
  }
  s.wheel = wheel_;
  // A key pressed this frame and still held gives 1 + 2 = 3; one tapped within the frame gives 2 +
  // 4 = 6.
  for (size_t k = 0; k < s.keys.size(); ++k)
    s.keys[k] = static_cast<uint8_t>((held_[k] ? InputState::kHeld : 0) | (down_[k] ? InputState::kDown : 0) |
                                     (up_[k] ? InputState::kUp : 0));
  for (size_t b = 0; b < s.pads.size(); ++b)
    s.pads[b] =
        static_cast<uint8_t>((padHeld_[b] ? InputState::kHeld : 0) | (padDown_[b] ? InputState::kDown : 0) |
                             (padUp_[b] ? InputState::kUp : 0));
  return s;
}

// Overwrites the held flags too, so the next beginFrame() judges its presses and releases against
// the restored state. Pasted text, the stick's value and the bindings stay as they were.
void Input::restore(const InputState& s) {
  restored_ = true;
  restoredAxes_ = s.axes;
  pointer_ = s.pointer;
  downPosition_ = s.downPosition;
  upPosition_ = s.upPosition;
  for (int b = 0; b < kButtons; ++b) {
    pointerHeld_[b] = (s.pointerHeld >> b) & 1;
    pointerDown_[b] = (s.pointerDown >> b) & 1;
    pointerUp_[b] = (s.pointerUp >> b) & 1;
  }
  wheel_ = s.wheel;
  for (size_t k = 0; k < s.keys.size(); ++k) {
    held_[k] = s.keys[k] & InputState::kHeld;
    down_[k] = s.keys[k] & InputState::kDown;
    up_[k] = s.keys[k] & InputState::kUp;
  }
  for (size_t b = 0; b < s.pads.size(); ++b) {
    padHeld_[b] = s.pads[b] & InputState::kHeld;
    padDown_[b] = s.pads[b] & InputState::kDown;
    padUp_[b] = s.pads[b] & InputState::kUp;
  }
}

}  // namespace mz
