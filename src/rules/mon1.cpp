#include "rules/mon1.h"

#include "platform/core/engine.h"

namespace mz {

void mon1::update() {
  // Per frame, not per second: the average spin follows the frame rate.
  object().rotateLocal(kUp, engine().random().range(kMinStep, kMaxStep));
}

}  // namespace mz
