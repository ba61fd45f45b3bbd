/*
 * Input read per frame changes only the offset and the zoom; the physics step combines the two and
 * eases the camera there, so turns and zooms glide instead of jumping.
 */
#include "control/cameramotor.h"

#include <algorithm>
#include <cmath>

#include "control/controls.h"
#include "control/play_preferences.h"
#include "platform/core/engine.h"

namespace mz {

void Cameramotor::start() {
  offset_ = Vec3{0, yoffset, -distance};
  setZoom(playPreferences(engine()).cameraZoom / 100.0f);
}

void Cameramotor::update() {
  const Input& input = engine().input();
  if (Controls::pressed(input, Action::TurnViewLeft))
    slidecamera(true);
  else if (Controls::pressed(input, Action::TurnViewRight))
    slidecamera(false);

  float steps = -input.wheel();  // the wheel rolled towards the screen zooms in
  if (Controls::pressed(input, Action::ZoomIn)) steps -= 1;
  if (Controls::pressed(input, Action::ZoomOut)) steps += 1;
  if (steps != 0) setZoom(zoom_ + steps * kZoomPerStep);

  if (input.pointerDown(0) || input.pointerDown(1)) tochPosition_ = input.pointerDownPosition();

  if (input.pointerUp(0) || input.pointerUp(1)) {
    const float d = tochPosition_.x - input.pointerUpPosition().x;
    // A swipe ending to the right of its start turns left.
    if (std::abs(d) > swipeResistens) slidecamera(d < 0);
  }
}

void Cameramotor::fixedUpdate() {
  const Vec3 target = lookAt->position();
  desposition_ = target + zoomedOffset();
  // At 60 steps per second this is 7/60, about 0.12 of the remaining way; the clamp keeps a long
  // step from overshooting.
  const float step = std::clamp(sspeep * engine().time().fixedDeltaTime, 0.0f, 1.0f);
  object().setPosition(lerpClamped(object().position(), desposition_, step));
  object().lookAt(target + kUp, kUp);
}

void Cameramotor::setZoom(float z) { zoom_ = std::clamp(z, 0.0f, 1.0f); }

Vec3 Cameramotor::zoomedOffset() const {
  const Vec3 behind{offset_.x, 0, offset_.z};
  // Built from the unzoomed offset each time, so zoom never accumulates: 5 behind and 3.5 up
  // become 9 and 12 at full zoom.
  return behind * (1 + kZoomedOutStretch * zoom_) + Vec3{0, offset_.y + kZoomedOutRise * zoom_, 0};
}

void Cameramotor::slidecamera(bool left) {
  // Turning about the up axis keeps the height: left takes (0, 3.5, -5) to (-5, 3.5, 0).
  offset_ = glm::angleAxis(glm::radians(left ? 90.0f : -90.0f), kUp) * offset_;
}

}  // namespace mz
