/*
 * Slides a content rectangle inside its viewport by drag, wheel, inertia and reveal. All of these
 * go through moveContent, which keeps the content within its limits. Extents are measured in
 * screen pixels while anchoredPosition is in canvas units, so pixel distances are divided by the
 * parent frame's scale first. During a drag update only measures the speed; after the release it
 * spends that speed.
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

// Takes canvas units. True means the content moved without being corrected; false means it could
// not move or met an edge, which update takes as the end of inertia.
bool ScrollRect::moveContent(float d) {
  auto* rt = content ? content->getComponent<RectTransform>() : nullptr;
  if (!rt || !(horizontal || vertical)) return false;
  const int a = axis();
  const Rect view = uiFrameOf(object()).screenRect();
  if (vertical && scrolledExtent(*content).size[a] <= view.size[a]) return false;
  rt->anchoredPosition[a] += d;
  // Whatever moved it, the content must keep covering the viewport.
  const Rect extent = scrolledExtent(*content);
  // With a viewport of 0 to 300 and content from 20 to 520, the shift is -20 pixels, or -10 units
  // at scale 2. Content that fits is aligned to the viewport's low edge.
  float shift = 0;  // screen pixels
  if (extent.size[a] <= view.size[a] || extent.min[a] > view.min[a])
    shift = view.min[a] - extent.min[a];
  else if (extent.max()[a] < view.max()[a])
    shift = view.max()[a] - extent.max()[a];
  const float unit = uiParentFrameOf(*content).scale[a];
  if (std::abs(shift) < 1e-3f || unit == 0) return true;
  rt->anchoredPosition[a] += shift / unit;
  return false;
}

bool ScrollRect::scrolls() const {
  if (!content || !content->getComponent<RectTransform>() || !(horizontal || vertical)) return false;
  return scrolledExtent(*content).size[axis()] > uiFrameOf(object()).screenRect().size[axis()] + 0.5f;
}

void ScrollRect::onUiPress(const PointerEvent&) {
  auto* rt = content ? content->getComponent<RectTransform>() : nullptr;
  dragging_ = true;
  velocity_ = 0;
  last_ = rt ? rt->anchoredPosition[axis()] : 0;
}

void ScrollRect::onUiDrag(const PointerEvent& e) {
  if (!dragging_ || !content) return;
  const float unit = uiParentFrameOf(*content).scale[axis()];
  if (unit != 0) moveContent(e.delta[axis()] / unit);
}

void ScrollRect::onUiRelease(const PointerEvent&) { dragging_ = false; }

void ScrollRect::scroll(float steps) {
  velocity_ = 0;
  moveContent((vertical ? -steps : steps) * wheelStep);
}

void ScrollRect::reveal(const Rect& r) {
  const int a = axis();
  const Rect view = uiFrameOf(object()).screenRect();
  const float unit = content ? uiParentFrameOf(*content).scale[a] : 0;
  if (unit == 0) return;
  // A twentieth of the viewport, at most 24 canvas units. With a margin of 20 in a view of 0 to
  // 400, a rectangle from 390 to 450 gives d = 380 - 450 = -70.
  const float margin = std::min(view.size[a] * 0.05f, 24 * unit);
  float d = 0;  // screen pixels
  if (r.min[a] < view.min[a] + margin)
    d = view.min[a] + margin - r.min[a];
  else if (r.max()[a] > view.max()[a] - margin)
    d = view.max()[a] - margin - r.max()[a];
  velocity_ = 0;
  if (d != 0) moveContent(d / unit);
}

void ScrollRect::update() {
  auto* rt = content ? content->getComponent<RectTransform>() : nullptr;
  const float dt = engine().time().deltaTime;
  if (!rt || dt <= 0) return;
  const float at = rt->anchoredPosition[axis()];
  if (dragging_) {
    // A smoothed drag speed, so a flick carries on after the release and a pause does not.
    const float speed = (at - last_) / dt;
    // The weight is capped at 1 so that a frame longer than 0.1 s cannot overshoot the measured
    // speed.
    velocity_ += (speed - velocity_) * std::min(1.0f, dt * 10);
    last_ = at;
    return;
  }
  if (velocity_ == 0) return;
  // Raising the rate to dt makes the slowdown independent of frame rate: a rate of 0.5 halves the
  // speed each second.
  velocity_ *= std::pow(decelerationRate, dt);
  if (std::abs(velocity_) < kRestSpeed || !moveContent(velocity_ * dt)) velocity_ = 0;
}

}  // namespace mz
