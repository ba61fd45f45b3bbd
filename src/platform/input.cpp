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
  for (const InputEvent& e : queued_) {
    switch (e.type) {
      case InputEvent::Type::KeyDown:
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
  return std::abs(pad) > std::abs(keys) ? pad : keys;
}

}  // namespace mz
