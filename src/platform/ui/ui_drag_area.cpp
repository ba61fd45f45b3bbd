/*
 * Lets a pointer drag a content element inside this object's rectangle, hands out its place as a
 * value from 0 to 1 per axis, and recentres it on release. The drag and the report share the
 * limits computed from the two rectangles' sizes.
 */
#include <algorithm>

#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_space.h"

namespace mz {

Vec2 DragArea::range() const {
  auto* own = object().getComponent<RectTransform>();
  auto* moved = content ? content->getComponent<RectTransform>() : nullptr;
  if (!own || !moved) return Vec2(0);
  return glm::max(Vec2(0), (own->rect().size - moved->rect().size) * 0.5f);
}

void DragArea::report() {
  auto* moved = content ? content->getComponent<RectTransform>() : nullptr;
  const Vec2 r = range();
  if (!moved || r.x <= 0 || r.y <= 0) return;
  // With a 200-wide area and 80-wide content the limit is 60: position -60 gives 1, 0 gives 0.5
  // and 60 gives 0.
  if (onValueChanged) onValueChanged(Vec2(0.5f) - moved->anchoredPosition / (2.0f * r));
}

void DragArea::onUiPress(const PointerEvent&) {
  if (onBeginDrag) onBeginDrag();
}

void DragArea::onUiDrag(const PointerEvent& e) {
  auto* moved = content ? content->getComponent<RectTransform>() : nullptr;
  if (!moved) return;
  const UiFrame frame = uiParentFrameOf(*content);
  if (frame.scale.x == 0 || frame.scale.y == 0) return;
  const Vec2 r = range();
  moved->anchoredPosition = glm::clamp(moved->anchoredPosition + e.delta / frame.scale, -r, r);
  report();
}

void DragArea::onUiRelease(const PointerEvent&) {
  // Runs before the recentring, so the callback still finds the content where the drag left it.
  if (onEndDrag) onEndDrag();
  if (auto* moved = content ? content->getComponent<RectTransform>() : nullptr)
    moved->anchoredPosition = Vec2(0);
  report();
}

}  // namespace mz
