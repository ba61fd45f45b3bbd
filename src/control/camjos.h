#pragma once
// Turns a camera rig by pitch and yaw from the platform stick, within limits. The yaw is shared
// by every camjos of the process; each one puts it back to 1 when its scene starts.

#include "platform/core/component.h"

namespace mz {

class OnScreenStick;

class camjos : public Component {
 public:
  static inline float _rotationY = 1;  // yaw, degrees

  OnScreenStick* thumbPad = nullptr;
  float sensitivityHor = 4;   // degrees of yaw per frame at full deflection
  float sensitivityVert = 4;  // degrees of pitch per frame at full deflection
  float minimumVert = 10;
  float maximumVert = 45;
  float minimumHor = -40;
  float maximumHor = 40;

  void start() override;
  void update() override;

  float rotationX() const { return rotationX_; }

 private:
  float rotationX_ = 90;  // pitch, degrees
};

}  // namespace mz
