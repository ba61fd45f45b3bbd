#include "control/cameramotor.h"

#include <algorithm>
#include <cmath>

#include "control/controls.h"
#include "platform/engine.h"

namespace mz {

void Cameramotor::start() { offset_ = Vec3{0, yoffset, -distance}; }

void Cameramotor::update() {
  const Input& input = engine().input();
  if (Controls::pressed(input, Action::TurnViewLeft))
    slidecamera(true);
  else if (Controls::pressed(input, Action::TurnViewRight))
    slidecamera(false);

  if (input.pointerDown(0) || input.pointerDown(1)) tochPosition_ = input.pointerDownPosition();

  if (input.pointerUp(0) || input.pointerUp(1)) {
    const float d = tochPosition_.x - input.pointerUpPosition().x;
    // A swipe ending to the right of its start turns left.
    if (std::abs(d) > swipeResistens) slidecamera(d < 0);
  }
}

void Cameramotor::fixedUpdate() {
  const Vec3 target = lookAt->position();
  desposition_ = target + offset_;
  const float step = std::clamp(sspeep * engine().time().fixedDeltaTime, 0.0f, 1.0f);
  object().setPosition(lerpClamped(object().position(), desposition_, step));
  object().lookAt(target + kUp, kUp);
}

void Cameramotor::slidecamera(bool left) {
  offset_ = glm::angleAxis(glm::radians(left ? 90.0f : -90.0f), kUp) * offset_;
}

}  // namespace mz
