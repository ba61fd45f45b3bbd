#pragma once
// Where a UI element sits on the screen, for the UI model's own files: the element's rectangle
// in its pivot-relative coordinates (canvas units) and the mapping of those coordinates to
// screen pixels, screen = origin + scale * local.

#include "platform/core/math.h"
#include "platform/ui/ui.h"

namespace mz {

struct UiFrame {
  Rect rect;       // pivot-relative, canvas units
  Vec2 origin{0};  // the pivot's screen position
  Vec2 scale{1};   // screen pixels per local unit (canvas scale times the objects' scales)

  Vec2 toScreen(Vec2 local) const { return origin + scale * local; }
  Rect screenRect() const;
};

// The frame of an object with a RectTransform or a Canvas. Any other object gets the frame of
// the rectangle it sits in (its own scale included), so its children can be laid out in it.
// Outside every canvas the screen itself is the parent, one unit a pixel.
UiFrame uiFrameOf(const Object& object);

// The frame of the rectangle `object` is laid out in: its nearest ancestor with a RectTransform
// or a Canvas, with the scales of the plain objects in between.
UiFrame uiParentFrameOf(const Object& object);

}  // namespace mz
