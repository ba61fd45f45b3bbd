#include "control/virtual_jostick.h"

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace mz {

void VirtualJostick::start() { inputDirection_ = Vec3{0}; }

bool VirtualJostick::hasKnob(const Object& o) { return o.child(0) != nullptr; }

// Either can be missing in a scene file, or the knob removed while the game runs: the stick
// then stays idle rather than reach through a missing piece.
RectTransform* VirtualJostick::background() const { return object().getComponent<RectTransform>(); }

RectTransform* VirtualJostick::knob() const {
  const Object* k = object().child(0);
  return k ? k->getComponent<RectTransform>() : nullptr;
}

void VirtualJostick::OnDrag(const PointerEvent& event) {
  RectTransform* background = this->background();
  RectTransform* knob = this->knob();
  if (!background || !knob) return;
  RectTransform& bg = *background;
  Vec2 local;
  if (!screenPointToLocalPointInRectangle(bg, event.position, event.pressCamera, local)) return;

  const Vec2 size = bg.layoutSize();
  // A collapsed background has no extent to map; steering from it would push NaN into physics.
  if (size.x <= 0 || size.y <= 0) return;
  const Vec2 p = local / size;
  // Local points run from the pivot: [0, w] for pivot 0, [-w, 0] for pivot 1.
  const float x = bg.pivot.x == 1 ? 2 * p.x + 1 : 2 * p.x - 1;
  const float z = bg.pivot.y == 1 ? 2 * p.y + 1 : 2 * p.y - 1;
  inputDirection_ = Vec3{x, 0, z};
  if (glm::length(inputDirection_) > 1) inputDirection_ = glm::normalize(inputDirection_);

  const Vec2 reach = bg.layoutSize() / 3.0f;
  knob->anchoredPosition = Vec2{inputDirection_.x * reach.x, inputDirection_.z * reach.y};
}

void VirtualJostick::OnPointerDown(const PointerEvent& event) { OnDrag(event); }

void VirtualJostick::OnPointerUp(const PointerEvent& /*event*/) {
  inputDirection_ = Vec3{0};
  if (RectTransform* k = knob()) k->anchoredPosition = Vec2{0};
}

}  // namespace mz
