/*
 * Frame updates gather yaw and tilt from the stick; physics steps place the object at that angle
 * around the target and aim it there.
 */
#include "control/freecamera.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace mz {

void freecamera::start() {
  // The turn is relative, so running start again would add another 90 degrees.
  cam->rotateLocal(kRight, 90);
  distance_ = 11;
  currentX_ = 0;
  currentZ_ = 1;
}

void freecamera::update() {
  currentX_ += cameraJostick->horizontal() * sensivityX;
  currentZ_ = std::clamp(currentZ_ - cameraJostick->vertical() * sensivityY, 0.0f, kMaxTilt);
}

void freecamera::fixedUpdate() {
  dir_ = Vec3{0, 0, -distance_};
  const Quat q = eulerToQuat(Vec3{-currentZ_, currentX_, 0});
  const Vec3 target = lookAt->position();
  // The target's own height plays no part.
  object().setPosition(Vec3{target.x, kHeight, target.z} + q * dir_);
  object().lookAt(target, kUp);
}

}  // namespace mz
