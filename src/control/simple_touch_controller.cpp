/*
 * Turns the drag events of a scroll area into a movement vector. created finds the area and binds
 * the callbacks; BeginDrag opens the gate that OnValueChanged checks, and EndDrag closes it and
 * zeroes the vector.
 */
#include "control/simple_touch_controller.h"

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace mz {

void SimpleTouchController::created() {
  DragArea* area = object().getComponent<DragArea>();
  if (!area && object().parent()) area = object().parent()->getComponent<DragArea>();
  if (!area) return;
  // The area may outlive this stick; a handle tells when it is gone.
  Handle<Component> self = handle();
  auto alive = [self] { return static_cast<SimpleTouchController*>(self.get()); };
  area->onBeginDrag = [alive] {
    if (auto* c = alive()) c->BeginDrag();
  };
  area->onValueChanged = [alive](Vec2 v) {
    if (auto* c = alive()) c->OnValueChanged(v);
  };
  area->onEndDrag = [alive] {
    if (auto* c = alive()) c->EndDrag();
  };
}

void SimpleTouchController::BeginDrag() {
  touchPresent_ = true;
  TouchStateEvent.notify(true);
}

void SimpleTouchController::EndDrag() {
  // Cleared before the area is moved, so a value change caused by that move is ignored.
  touchPresent_ = false;
  joystickArea->anchoredPosition = Vec2{0};
  movementVector_ = Vec2{0};
  // No TouchEvent reports the zeroed vector; subscribers learn of the release from this false.
  TouchStateEvent.notify(false);
}

void SimpleTouchController::OnValueChanged(Vec2 value) {
  if (!touchPresent_) return;
  // Scroll position 0 gives +1, 0.5 gives 0, 1 gives -1.
  movementVector_ = Vec2{((1 - value.x) - 0.5f) * 2, ((1 - value.y) - 0.5f) * 2};
  TouchEvent.notify(movementVector_);
}

}  // namespace mz
