#include "control/simple_touch_controller.h"

#include "platform/ui.h"

namespace mz {

void SimpleTouchController::BeginDrag() {
  touchPresent_ = true;
  TouchStateEvent.notify(true);
}

void SimpleTouchController::EndDrag() {
  touchPresent_ = false;
  joystickArea->anchoredPosition = Vec2{0};
  movementVector_ = Vec2{0};
  TouchStateEvent.notify(false);
}

void SimpleTouchController::OnValueChanged(Vec2 value) {
  if (!touchPresent_) return;
  // Scroll position 0 gives +1, 0.5 gives 0, 1 gives -1.
  movementVector_ = Vec2{((1 - value.x) - 0.5f) * 2, ((1 - value.y) - 0.5f) * 2};
  TouchEvent.notify(movementVector_);
}

}  // namespace mz
