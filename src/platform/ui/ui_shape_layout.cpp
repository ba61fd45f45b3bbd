/*
 * Fits a rectangle to the kind of screen, phone or larger, upright or not, by laying optional
 * fields over its own saved ones.
 */
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace mz {

// The short side is divided by the pixel ratio first: 1170 x 2532 at ratio 3 is judged as 390. The
// floor of 0.01 avoids dividing by zero.
bool phoneScreen(Vec2 screenPixels, float pixelRatio) {
  return std::min(screenPixels.x, screenPixels.y) / std::max(pixelRatio, 0.01f) < kPhoneShortSide;
}

void ShapeLayout::follow() {
  auto* rt = object().getComponent<RectTransform>();
  if (!rt) return;
  const Vec2 screen = engine().screenSize();
  const bool upright = screen.y > screen.x;
  const Shape shape = phoneScreen(screen, engine().pixelRatio())
                          ? (upright ? Shape::PhonePortrait : Shape::Phone)
                      : upright ? Shape::Portrait
                                : Shape::Own;
  if (shape == shape_) return;
  if (!own_) own_ = Own{rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
  // Going back to the saved fields first keeps one shape's overrides from leaking into the next.
  rt->anchorMin = own_->anchorMin;
  rt->anchorMax = own_->anchorMax;
  rt->pivot = own_->pivot;
  rt->anchoredPosition = own_->anchoredPosition;
  rt->sizeDelta = own_->sizeDelta;
  const auto apply = [rt](const Fields& f) {
    rt->anchorMin = f.anchorMin.value_or(rt->anchorMin);
    rt->anchorMax = f.anchorMax.value_or(rt->anchorMax);
    rt->pivot = f.pivot.value_or(rt->pivot);
    rt->anchoredPosition = f.anchoredPosition.value_or(rt->anchoredPosition);
    rt->sizeDelta = f.sizeDelta.value_or(rt->sizeDelta);
  };
  // Later calls win, so on an upright phone phonePortrait overrides portrait, which overrides
  // phone.
  if (shape == Shape::Phone || shape == Shape::PhonePortrait) apply(phone);
  if (shape == Shape::Portrait || shape == Shape::PhonePortrait) apply(portrait);
  if (shape == Shape::PhonePortrait) apply(phonePortrait);
  shape_ = shape;
  // Dropped so that the next change of shape saves the rectangle afresh.
  if (shape == Shape::Own) own_.reset();
}

}  // namespace mz
