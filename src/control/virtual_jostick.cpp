#include "control/virtual_jostick.h"

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace mz {

void VirtualJostick::start() {
  bgimg_ = object().getComponent<Image>();
  Jostickimg_ = object().child(0)->getComponent<Image>();
  inputDirection_ = Vec3{0};
}

RectTransform& VirtualJostick::background() const { return *bgimg_->object().getComponent<RectTransform>(); }

RectTransform& VirtualJostick::knob() const { return *Jostickimg_->object().getComponent<RectTransform>(); }

void VirtualJostick::OnDrag(const PointerEvent& event) {
  RectTransform& bg = background();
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
  knob().anchoredPosition = Vec2{inputDirection_.x * reach.x, inputDirection_.z * reach.y};
}

void VirtualJostick::OnPointerDown(const PointerEvent& event) { OnDrag(event); }

void VirtualJostick::OnPointerUp(const PointerEvent& /*event*/) {
  inputDirection_ = Vec3{0};
  knob().anchoredPosition = Vec2{0};
}

}  // namespace mz
