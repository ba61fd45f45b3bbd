/*
 * Maps the arrow keys to the ground plane, Left and Right to x, Up and Down to z, for the
 * Rigidbody found in start.
 */
#include "control/player_controls_3d.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace mz {

void PlayerControls3D::start() { componentRigidbody_ = object().getComponent<Rigidbody>(); }

void PlayerControls3D::update() {
  const Input& input = engine().input();
  // Starting from zero each frame makes opposite keys cancel and lets y overwrite the body's
  // vertical speed with 0.
  Vec3 velocity{0};
  if (input.key(Key::Left)) velocity += Vec3{-1, 0, 0} * Speed;
  if (input.key(Key::Right)) velocity += Vec3{1, 0, 0} * Speed;
  if (input.key(Key::Up)) velocity += Vec3{0, 0, 1} * Speed;
  if (input.key(Key::Down)) velocity += Vec3{0, 0, -1} * Speed;
  componentRigidbody_->setVelocity(velocity);
}

}  // namespace mz
