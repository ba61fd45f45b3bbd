#pragma once
// Pushes the ball in the main camera's frame of reference: the stick when it is held, the named
// axes otherwise. Rolling, friction and walls are left to the physics.

#include "platform/core/component.h"

namespace mz {

class Rigidbody;
class VirtualJostick;

class Motor : public Component {
 public:
  float movespeed = 15;  // force per unit of deflection
  float drag = 0.5f;     // linear drag given to the body at start
  float trspeed = 25;    // maximum angular velocity (rad/s) given to the body at start
  VirtualJostick* moveJostick = nullptr;

  void start() override;
  // Per rendered frame, so the push per physics step follows the frame rate.
  void update() override;
  // Whether the last frame pushed the ball (stick or axes deflected).
  bool pushing() const { return pushing_; }

 private:
  bool pushing_ = false;
  Rigidbody* controller_ = nullptr;
  Object* camTransform_ = nullptr;
};

}  // namespace mz
