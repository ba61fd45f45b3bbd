/*
 * Turns the held arrow keys into a velocity for the Rigidbody2D that start looks up on the same
 * object.
 */
#include "control/player_controls.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace mz {

void PlayerControls::start() { componentRigidbody_ = object().getComponent<Rigidbody2D>(); }

void PlayerControls::update() {
  const Input& input = engine().input();
  // Opposite keys cancel and a diagonal is not normalised.
  Vec2 velocity{0};
  // Left and Up at Speed 2 give (-2, 2), a length of about 2.83.
  if (input.key(Key::Left)) velocity += Vec2{-1, 0} * Speed;
  if (input.key(Key::Right)) velocity += Vec2{1, 0} * Speed;
  if (input.key(Key::Up)) velocity += Vec2{0, 1} * Speed;
  if (input.key(Key::Down)) velocity += Vec2{0, -1} * Speed;
  // Written even with no key held, so releasing the keys stops the body.
  componentRigidbody_->setVelocity(velocity);
}

}  // namespace mz
