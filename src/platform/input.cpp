/*
 * Folds queued events into held state, which persists between frames, and into down/up edges and
 * wheel steps, which last for one frame. beginFrame() does this before the game reads its input;
 * state() then copies the result out, and restore() lays such a copy over it.
 */
#include "platform/input.h"

#include <algorithm>
#include <cmath>

namespace mz {

void Input::beginFrame() {
  down_.fill(false);
  up_.fill(false);
  pointerDown_.fill(false);
  pointerUp_.fill(false);
  wheel_ = 0;
  restored_ = false;
  for (const InputEvent& e : queued_) {
    switch (e.type) {
      case InputEvent::Type::KeyDown:
        // A repeated KeyDown for a held key gives no new edge. A press and release queued in the
        // same frame leave both edges set and the key not held, so a quick tap is still seen.
        if (!held_[idx(e.key)]) down_[idx(e.key)] = true;
        held_[idx(e.key)] = true;
        break;
      case InputEvent::Type::KeyUp:
        if (held_[idx(e.key)]) up_[idx(e.key)] = true;
        held_[idx(e.key)] = false;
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
        // A release with no press on record still moves the pointer, but raises no edge.
        if (pointerHeld_[e.button]) pointerUp_[e.button] = true;
        pointerHeld_[e.button] = false;
        break;
      case InputEvent::Type::Wheel:
        wheel_ += e.value;
        break;
      case InputEvent::Type::GamepadAxis:
        if (e.axis == 0 || e.axis == 1) gamepad_[e.axis] = std::clamp(e.value, -1.0f, 1.0f);
        break;
    }
  }
  queued_.clear();
}

float Input::axis(const std::string& name) const {
  if (restored_) return name == "Horizontal" ? restoredAxes_.x : name == "Vertical" ? restoredAxes_.y : 0;
  float keys = 0;
  int stick = -1;
  if (name == "Horizontal") {
    keys = float(key(Key::Right) || key(Key::D)) - float(key(Key::Left) || key(Key::A));
    stick = 0;
  } else if (name == "Vertical") {
    keys = float(key(Key::Up) || key(Key::W)) - float(key(Key::Down) || key(Key::S));
    stick = 1;
  } else {
    return 0;
  }
  // The larger deflection wins, so a resting pad never masks the keys.
  const float pad = gamepad_[stick];
  // Opposite keys cancel to 0, which lets the stick through. With Right held (1) and the stick at
  // -0.4 the keys win, as they do on a tie.
  return std::abs(pad) > std::abs(keys) ? pad : keys;
}

InputState Input::state() const {
  InputState s;
  s.axes = {axis("Horizontal"), axis("Vertical")};
  s.pointer = pointer_;
  s.downPosition = downPosition_;
  s.upPosition = upPosition_;
  for (int b = 0; b < kButtons; ++b) {
    // Button b goes to bit b: buttons 0 and 2 held give 1 | 4 = 5.
    s.pointerHeld |= static_cast<uint8_t>(pointerHeld_[b] << b);
    s.pointerDown |= static_cast<uint8_t>(pointerDown_[b] << b);
    s.pointerUp |= static_cast<uint8_t>(pointerUp_[b] << b);
  }
  s.wheel = wheel_;
  for (size_t k = 0; k < s.keys.size(); ++k)
    s.keys[k] = static_cast<uint8_t>((held_[k] ? InputState::kHeld : 0) | (down_[k] ? InputState::kDown : 0) |
                                     (up_[k] ? InputState::kUp : 0));
  return s;
}

// Held keys and buttons are overwritten too, so they stay held in later frames until a release
// event or another restore. gamepad_ is left alone: axis() returns to it and the keys after the
// next beginFrame().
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
}

}  // namespace mz
