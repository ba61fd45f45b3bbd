/*
 * Accelerates the body sideways a little each physics step; scaling by the step length keeps the
 * gain per second the same at any step rate.
 */
#include "control/jos.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"

namespace mz {

void jos::fixedUpdate() {
  const float dt = engine().time().fixedDeltaTime;
  rb->addForce(kRight * thumbPad->horizontal() * speed * dt, ForceMode::VelocityChange);
}

}  // namespace mz
