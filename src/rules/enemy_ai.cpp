/*
 * Turns the object towards its target and moves it forward each frame while their distance lies
 * strictly between two limits.
 */
#include "rules/enemy_ai.h"

#include "platform/core/engine.h"

namespace mz {

void EnemyAI::start() {
  if (Object* player = scene().find("Player")) target = player->handle();
}

void EnemyAI::update() {
  Object* t = target.get();
  if (!t) return;
  Object& self = object();
  const Vec3 goal = t->position();
  const float d = glm::distance(self.position(), goal);
  // Both bounds are exclusive, and a NaN distance also leaves it still.
  if (!(d < seeDistance && d > attackDistance)) return;
  const float dt = engine().time().deltaTime;
  self.lookAt(goal, kUp);
  self.translateLocal({0, -kSinkSpeed * dt, speed * dt});
}

}  // namespace mz
