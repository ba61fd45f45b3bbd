/*
 * Reaches the scene and the engine through the owning object, so object_ must be set first;
 * after() turns a delay into a deadline in engine time.
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace mz {

Scene& Component::scene() const { return object_->scene(); }

Engine& Component::engine() const { return object_->scene().engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::after(float seconds, std::function<void()> step) {
  Engine& e = engine();
  scene().addRoutine(*this, e.time().time + seconds, std::move(step));
}

}  // namespace mz
