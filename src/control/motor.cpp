#include "control/motor.h"

#include "control/virtual_jostick.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace mz {

void Motor::start() {
  controller_ = object().getComponent<Rigidbody>();
  controller_->setMaxAngularVelocity(trspeed);
  controller_->setDrag(drag);
  camTransform_ = scene().mainCamera();
}

void Motor::update() {
  const Input& input = engine().input();
  Vec3 d{input.axis("Horizontal"), 0, input.axis("Vertical")};
  if (glm::length(d) > 1) d = glm::normalize(d);

  // A held stick replaces the axes outright; the two are never blended.
  const Vec3 stick = moveJostick->InputDirection();
  if (glm::dot(stick, stick) >= 1e-10f) d = stick;

  const float length = glm::length(d);
  pushing_ = length > 0;
  if (!pushing_) return;
  // The camera's full orientation, pitch included: a forward push on a pitched camera points
  // partly into the floor.
  const Vec3 turned = camTransform_ ? camTransform_->transformDirection(d) : d;
  controller_->addForce(glm::normalize(turned) * length * movespeed, ForceMode::Force);
}

}  // namespace mz
