/*
 * Each frame moves the object part of the way to its target; followObject must be set first.
 */
#include "control/cam.h"

#include "platform/core/engine.h"

namespace mz {

void cam::update() {
  const Vec3 target = followObject->position() + followOffset;
  object().setPosition(
      lerpClamped(object().position(), target, engine().time().smoothDeltaTime * followSpeed));
}

}  // namespace mz
