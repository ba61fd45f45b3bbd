#pragma once
// An enemy that walks towards the ball while it is in sight and not yet within reach.
// The defaults keep it still; the level templates give it working distances.

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace mz {

class EnemyAI : public Component {
 public:
  static constexpr float kSinkSpeed = 0.001f;  // units per second along its own up axis

  float seeDistance = 0.001f;      // moves only while the ball is closer than this
  float attackDistance = 0.0001f;  // and stops once it is this close
  float speed = 0.00001f;          // forward, units per second
  Handle<Object> target;           // the object named "Player", found when the scene starts

  void start() override;
  void update() override;
};

}  // namespace mz
