/*
 * Swaps a rectangle's fields when the screen turns upright and puts the earlier ones back when it
 * turns again. `landscape_` is both the saved copy and the mark that the swap has happened, so
 * repeated calls change nothing.
 */
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace mz {

void PortraitLayout::follow() {
  auto* rt = object().getComponent<RectTransform>();
  if (!rt) return;
  const Vec2 screen = engine().screenSize();
  const bool portrait = screen.y > screen.x;
  if (portrait && !landscape_) {
    landscape_ = Fields{rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    rt->anchorMin = anchorMin.value_or(rt->anchorMin);
    rt->anchorMax = anchorMax.value_or(rt->anchorMax);
    rt->pivot = pivot.value_or(rt->pivot);
    rt->anchoredPosition = anchoredPosition.value_or(rt->anchoredPosition);
    rt->sizeDelta = sizeDelta.value_or(rt->sizeDelta);
  } else if (!portrait && landscape_) {
    // Changes made to the rectangle while upright are lost here. A square screen counts as not
    // portrait.
    rt->anchorMin = landscape_->anchorMin;
    rt->anchorMax = landscape_->anchorMax;
    rt->pivot = landscape_->pivot;
    rt->anchoredPosition = landscape_->anchoredPosition;
    rt->sizeDelta = landscape_->sizeDelta;
    landscape_.reset();
  }
}

}  // namespace mz
