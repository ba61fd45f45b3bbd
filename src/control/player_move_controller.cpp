#include "control/player_move_controller.h"

#include "control/simple_touch_controller.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace mz {

void PlayerMoveController::created() { rigidbody_ = object().getComponent<Rigidbody>(); }

void PlayerMoveController::update() {
  const Vec2 m = leftController->GetTouchPosition();
  // The vertical force takes the number of the vertical speed, units notwithstanding.
  const float vy = rigidbody_->velocity().y;
  const Vec3 force{m.x * speedMovements * 2 / 3, vy, m.y * speedMovements * 2 / 3};
  rigidbody_->addForce(force, ForceMode::Force);
}

}  // namespace mz
