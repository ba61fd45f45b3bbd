#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace mz {

Scene& Component::scene() const { return object_->scene(); }

Engine& Component::engine() const { return object_->scene().engine(); }

// One enabled before it started may start now, which the scene hears as a change of its tree.
void Component::setEnabled(bool enabled) {
  if (enabled && !enabled_ && !started_ && object_) object_->scene().structureChanged();
  enabled_ = enabled;
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::after(float seconds, std::function<void()> step) {
  Engine& e = engine();
  scene().addRoutine(*this, e.time().time + seconds, std::move(step));
}

}  // namespace mz
