#pragma once
// A touch stick built from a scrollable area: its begin-drag, end-drag and value-changed events
// are bound to the three operations below. Value changes outside a drag (the snap-back after a
// release, for one) are ignored.

#include "control/touch_event.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

class RectTransform;

class SimpleTouchController : public Component {
 public:
  TouchEventList<Vec2> TouchEvent;       // the new movement vector
  TouchEventList<bool> TouchStateEvent;  // a touch began (true) or ended (false)

  RectTransform* joystickArea = nullptr;  // snapped back to its anchor when the touch ends

  bool hasMoments() const override { return false; }
  // Listens to the scrollable area that holds the stick (a DragArea on it or on its parent).
  void created() override;

  void BeginDrag();
  void EndDrag();
  // `value` is the area's normalised scroll position: each component in [0, 1], 0.5 centred.
  void OnValueChanged(Vec2 value);

  Vec2 GetTouchPosition() const { return movementVector_; }
  bool touchPresent() const { return touchPresent_; }

 private:
  bool touchPresent_ = false;
  Vec2 movementVector_{0};
};

}  // namespace mz
