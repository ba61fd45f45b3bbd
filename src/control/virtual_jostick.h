#pragma once
// The game's own on-screen stick, drawn and evaluated by the game: a background image with the
// knob image as its first child. The background sits at a screen corner (pivot 0 or 1 on each
// axis) so its extent maps onto [-1, 1] with 0 at its centre.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

class Object;
class RectTransform;

class VirtualJostick : public Component {
 public:
  // (x, 0, z): x to the right of the screen, z upwards; length at most 1; zero while idle.
  Vec3 InputDirection() const { return inputDirection_; }
  void setInputDirection(Vec3 direction) { inputDirection_ = direction; }

  void start() override;
  bool handlesUiPointer() const override { return true; }
  void onUiDrag(const PointerEvent& event) override { OnDrag(event); }
  void onUiPress(const PointerEvent& event) override { OnPointerDown(event); }
  void onUiRelease(const PointerEvent& event) override { OnPointerUp(event); }

  // The three handlers a variant of the stick may override.
  virtual void OnDrag(const PointerEvent& event);
  virtual void OnPointerDown(const PointerEvent& event);
  virtual void OnPointerUp(const PointerEvent& event);

  // Whether a stick's object has its knob: the scene loader refuses one without.
  static bool hasKnob(const Object& o);

 private:
  RectTransform* background() const;
  RectTransform* knob() const;

  Vec3 inputDirection_{0};
};

}  // namespace mz
