#include "control/camjos.h"

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace mz {

namespace {
// Editor limits may come in either order; never undefined, the lower limit checked first.
float clampTo(float value, float lo, float hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}
}  // namespace

void camjos::start() {
  // Above the pitch range on purpose: the first frame's clamp brings it down to maximumVert.
  rotationX_ = 180;
  _rotationY = 1;
}

void camjos::update() {
  rotationX_ = clampTo(rotationX_ - thumbPad->vertical() * sensitivityVert, minimumVert, maximumVert);
  _rotationY = clampTo(_rotationY + thumbPad->horizontal() * sensitivityHor, minimumHor, maximumHor);
  object().setLocalEulerAngles(Vec3{rotationX_, _rotationY, 0});
}

}  // namespace mz
