#pragma once
// An orbit camera steered by the platform stick: yaw without limit, a downward tilt of 0° to 55°,
// around a point at the fixed height 14 above the target's ground position.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

class OnScreenStick;

class freecamera : public Component {
 public:
  OnScreenStick* cameraJostick = nullptr;
  Object* lookAt = nullptr;
  Object* cam = nullptr;  // turned once when the scene starts

  void start() override;
  void update() override;       // stick, per frame
  void fixedUpdate() override;  // placement, per physics step

  float currentX() const { return currentX_; }
  float currentZ() const { return currentZ_; }

 private:
  static constexpr float kHeight = 14;
  static constexpr float kMaxTilt = 55;
  static constexpr float sensivityX = 3.3f;  // degrees of yaw per frame at full deflection
  static constexpr float sensivityY = 4.8f;  // degrees of tilt per frame at full deflection

  float distance_ = 10;
  float currentX_ = 0;
  float currentZ_ = 0;
  Vec3 dir_{0};
};

}  // namespace mz
