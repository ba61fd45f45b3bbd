/*
 * Scrolls content sideways within a viewport by drag, wheel, inertia or a request to show a
 * rectangle. These ways all go through one move function, which shifts the content and then pulls
 * it back over the viewport. While a drag lasts, the frame update measures the content's speed;
 * after release it spends that speed as inertia until it fades or an edge stops it.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_space.h"

namespace mz {
namespace {

// Below this speed (canvas units per second) inertia ends.
constexpr float kRestSpeed = 1;

// The content with its shown children, in screen pixels.
Rect scrolledExtent(const Object& content) {
  const Rect own = uiFrameOf(content).screenRect();
  Vec2 low = own.min, high = own.max();
  for (const auto& child : content.children()) {
    if (!child->activeSelf() || !child->getComponent<RectTransform>()) continue;
    const Rect r = uiFrameOf(*child).screenRect();
    low = glm::min(low, r.min);
    high = glm::max(high, r.max());
  }
  return {low, high - low};
}

}  // namespace

// Takes canvas units. True means the move needed no correction; false, that the content was pulled
// back or cannot scroll, which update() takes as the end of inertia.
bool ScrollRect::moveContent(float dx) {
  auto* rt = content ? content->getComponent<RectTransform>() : nullptr;
  if (!rt || !horizontal) return false;
  rt->anchoredPosition.x += dx;
  // Whatever moved it, the content must keep covering the viewport.
  const Rect view = uiFrameOf(object()).screenRect();
  const Rect extent = scrolledExtent(*content);
  float shift = 0;  // screen pixels
  // Content narrower than the view is held at its left edge. For a view from 0 to 100 and content
  // from 20 to 220, the shift is -20.
  if (extent.size.x <= view.size.x || extent.min.x > view.min.x)
    shift = view.min.x - extent.min.x;
  else if (extent.max().x < view.max().x)
    shift = view.max().x - extent.max().x;
  const float unit = uiParentFrameOf(*content).scale.x;
  if (std::abs(shift) < 1e-3f || unit == 0) return true;
  rt->anchoredPosition.x += shift / unit;
  return false;
}

void ScrollRect::onUiPress(const PointerEvent&) {
  auto* rt = content ? content->getComponent<RectTransform>() : nullptr;
  dragging_ = true;
  velocity_ = 0;
  lastX_ = rt ? rt->anchoredPosition.x : 0;
}

void ScrollRect::onUiDrag(const PointerEvent& e) {
  if (!dragging_ || !content) return;
  const float unit = uiParentFrameOf(*content).scale.x;
  if (unit != 0) moveContent(e.delta.x / unit);
}

void ScrollRect::onUiRelease(const PointerEvent&) { dragging_ = false; }

void ScrollRect::scroll(float steps) {
  velocity_ = 0;
  moveContent(steps * wheelStep);
}

void ScrollRect::reveal(const Rect& r) {
  const Rect view = uiFrameOf(object()).screenRect();
  const float unit = content ? uiParentFrameOf(*content).scale.x : 0;
  if (unit == 0) return;
  // For a view 1000 pixels wide at scale 2 the margin is min(50, 48) = 48. An element ending at
  // 980 passes 952, so the content moves -28 pixels, or -14 units.
  const float margin = std::min(view.size.x * 0.05f, 24 * unit);
  float dx = 0;  // screen pixels
  if (r.min.x < view.min.x + margin)
    dx = view.min.x + margin - r.min.x;
  else if (r.max().x > view.max().x - margin)
    dx = view.max().x - margin - r.max().x;
  velocity_ = 0;
  if (dx != 0) moveContent(dx / unit);
}

void ScrollRect::update() {
  auto* rt = content ? content->getComponent<RectTransform>() : nullptr;
  const float dt = engine().time().deltaTime;
  if (!rt || dt <= 0) return;
  if (dragging_) {
    // A smoothed drag speed, so a flick carries on after the release and a pause does not.
    const float speed = (rt->anchoredPosition.x - lastX_) / dt;
    // The cap at 1 keeps a long frame from overshooting the measured speed.
    velocity_ += (speed - velocity_) * std::min(1.0f, dt * 10);
    lastX_ = rt->anchoredPosition.x;
    return;
  }
  if (velocity_ == 0) return;
  // The rate is the share of speed left after one second, whatever the frame rate.
  velocity_ *= std::pow(decelerationRate, dt);
  if (std::abs(velocity_) < kRestSpeed || !moveContent(velocity_ * dt)) velocity_ = 0;
}

}  // namespace mz
