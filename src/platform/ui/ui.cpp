/*
 * Computes where UI objects land on the screen, and runs buttons, the horizontal layout and the
 * on-screen stick on top of that. uiFrameOf and uiParentFrameOf call each other up the object tree
 * until they meet a canvas or run out of parents, then build each frame from its parent's on the
 * way back. Nothing is cached, so a rectangle query reflects the fields as they are at that moment
 * and costs a walk up the tree. Pointer positions take the opposite way, from screen pixels to
 * local units, through the same frames.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui_space.h"

namespace mz {

// --- frames ---

Rect UiFrame::screenRect() const {
  Rect r{toScreen(rect.min), scale * rect.size};
  // A negative scale mirrors the rectangle, which Rect::contains could not handle. A min of 300
  // with size -100 becomes min 200 with size 100.
  for (int i = 0; i < 2; ++i)
    if (r.size[i] < 0) {
      r.min[i] += r.size[i];
      r.size[i] = -r.size[i];
    }
  return r;
}

namespace {

UiFrame screenFrame(const Object& object) {
  UiFrame f;
  f.rect = {Vec2(0), object.scene().engine().screenSize()};
  return f;
}

bool isRectRoot(const Object& o) { return o.getComponent<Canvas>() || o.getComponent<RectTransform>(); }

}  // namespace

UiFrame uiParentFrameOf(const Object& object) {
  // Gathers the scales of plain objects between this one and the nearest canvas or rectangle.
  // Their positions play no part in the layout.
  Vec2 between{1};
  for (const Object* p = object.parent(); p; p = p->parent()) {
    if (isRectRoot(*p)) {
      UiFrame f = uiFrameOf(*p);
      f.scale *= between;
      return f;
    }
    between *= Vec2(p->localScale());
  }
  UiFrame f = screenFrame(object);
  f.scale *= between;
  return f;
}

// In the result, rect is measured from the object's pivot, origin is that pivot on the screen, and
// scale is pixels per local unit.
UiFrame uiFrameOf(const Object& object) {
  const RectTransform* rt = object.getComponent<RectTransform>();
  if (const Canvas* canvas = object.getComponent<Canvas>()) {
    // A screen-space canvas covers the screen whatever its own layout fields say.
    const Vec2 screen = object.scene().engine().screenSize();
    const float sf = canvas->scaleFactor();
    const Vec2 size = screen / sf;
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    UiFrame f;
    // With a 1920x1080 screen, scale 1.5 and a centred pivot, the size is 1280x720, the rectangle
    // starts at (-640, -360) and the origin is (960, 540).
    f.rect = {-pivot * size, size};
    f.origin = pivot * screen;
    f.scale = Vec2(sf);
    return f;
  }
  UiFrame parent = uiParentFrameOf(object);
  if (!rt) {
    parent.scale *= Vec2(object.localScale());
    return parent;
  }
  const Vec2 anchorLow = parent.rect.min + rt->anchorMin * parent.rect.size;
  const Vec2 anchorHigh = parent.rect.min + rt->anchorMax * parent.rect.size;
  // Where the anchors coincide, sizeDelta is the whole size. Where they span the parent, it is the
  // difference: a parent 1280 wide and a sizeDelta of -40 give 1240.
  const Vec2 size = (anchorHigh - anchorLow) + rt->sizeDelta;
  const Vec2 pivotInParent = anchorLow + (anchorHigh - anchorLow) * rt->pivot + rt->anchoredPosition;
  UiFrame f;
  f.rect = {-rt->pivot * size, size};
  // The pivot is placed with the parent's scale only; the object's own scale enters afterwards, so
  // an object grows or shrinks around its pivot.
  f.origin = parent.toScreen(pivotInParent);
  f.scale = parent.scale * Vec2(object.localScale());
  return f;
}

// --- Canvas ---

float Canvas::scaleFactor() const {
  const Vec2 screen = engine().screenSize();
  // Keeps zero sizes out of the divisions and logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // A reference layout scaled down to a phone leaves its controls too small for a finger; a
  // phone's canvases have their own layouts (ShapeLayout) at one scale.
  if (phoneScreen(screen, engine().pixelRatio())) return std::min(screen.x, screen.y) / kPhoneCanvasSide;
  if (expand) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  // Blending the logarithms keeps a screen twice as wide and half as high at scale 1 for a
  // match of 0.5, which a linear blend would not.
  const double logWidth = std::log2(double(screen.x) / referenceResolution.x);
  const double logHeight = std::log2(double(screen.y) / referenceResolution.y);
  // For a 1280x720 reference on a 2560x360 screen the logarithms are 1 and -1; a match of 0.5
  // gives 0, so the scale is 1.
  return float(std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight));
}

Vec2 Canvas::size() const { return engine().screenSize() / scaleFactor(); }

// --- RectTransform ---

Rect RectTransform::rect() const { return uiFrameOf(object()).rect; }

Rect RectTransform::screenRect() const { return uiFrameOf(object()).screenRect(); }

void RectTransform::setLayoutSize(Vec2 size) {
  if (object().getComponent<Canvas>()) return;  // the screen decides a canvas's size
  // Inverts the size formula of uiFrameOf. With anchors at 0.25 and 0.75 in a parent 1000 wide, a
  // wanted width of 600 needs a sizeDelta of 100. Coinciding anchors cancel the parent's size, so
  // the walk up is skipped.
  const Vec2 parentSize = anchorMin == anchorMax ? Vec2(0) : uiParentFrameOf(object()).rect.size;
  sizeDelta = size - (anchorMax - anchorMin) * parentSize;
}

RectTransform* RectTransform::parentRect() const {
  for (Object* p = object().parent(); p; p = p->parent())
    if (auto* rt = p->getComponent<RectTransform>()) return rt;
  return nullptr;
}

// Starts at the object itself, unlike parentRect, which starts one level up.
Canvas* RectTransform::canvas() const {
  for (Object* p = &object(); p; p = p->parent())
    if (auto* c = p->getComponent<Canvas>()) return c;
  return nullptr;
}

bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Object* /*camera*/,
                                        Vec2& local) {
  // Every canvas is a screen-space overlay, so the camera of the press plays no part.
  const UiFrame f = uiFrameOf(rect.object());
  // A zero scale cannot be inverted; `local` is then left unwritten.
  if (f.scale.x == 0 || f.scale.y == 0) return false;
  local = (screenPoint - f.origin) / f.scale;
  return true;
}

// --- Button ---

void Button::onUiPress(const PointerEvent&) {
  // A second press while held must be ignored, or the shrunken scale would be saved as the rest
  // scale and the button would stay small.
  if (!interactable || pressed_) return;
  pressed_ = true;
  if (pressedScale == 1) return;
  restScale_ = object().localScale();
  object().setLocalScale({restScale_.x * pressedScale, restScale_.y * pressedScale, restScale_.z});
}

void Button::onUiRelease(const PointerEvent&) {
  // Does not ask for interactable, so a button disabled while held still gets its scale back.
  if (!pressed_) return;
  pressed_ = false;
  if (pressedScale != 1) object().setLocalScale(restScale_);
}

void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // A bound operation may change the bindings; run the ones present at the click.
  const std::vector<UiBinding> bindings = onClick;
  for (const UiBinding& b : bindings) {
    Component* receiver = b.receiver.get();
    if (!receiver)
      if (Object* target = scene().findPathAny(b.target))
        for (const auto& c : target->components())
          if (c->typeName() == b.component) {
            receiver = c.get();
            break;
          }
    // A binding that cannot be called is logged, and the remaining ones still run.
    if (!receiver || !engine().registry().invoke(*receiver, b.method))
      engine().log().error("button '" + object().path() + "': cannot call " + b.component + "." + b.method +
                           " on '" + b.target + "'");
  }
}

// --- HorizontalLayoutGroup ---

void HorizontalLayoutGroup::lateUpdate() {
  float x = paddingLeft;
  for (const auto& child : object().children()) {
    // Hidden children take no room, so the later ones close up.
    if (!child->activeSelf()) continue;
    auto* rt = child->getComponent<RectTransform>();
    if (!rt) continue;
    // A stretched child's width depends on its anchors, so it is measured before they are
    // overwritten. On later frames the anchors coincide and sizeDelta holds the size.
    const Vec2 size = rt->anchorMin == rt->anchorMax ? rt->sizeDelta : rt->layoutSize();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0.5f};
    rt->sizeDelta = size;
    // The pivot is now on the left edge, so x is where the child begins: padding 10, spacing 5 and
    // a first width of 100 put the children at 10 and 115.
    rt->anchoredPosition = {x, 0};
    x += size.x + spacing;
  }
}

// --- OnScreenStick ---

void OnScreenStick::setValue(Vec2 v) {
  const float length = glm::length(v);
  // Limits the value to the unit circle while keeping its direction: (3, 4) becomes (0.6, 0.8).
  value_ = length > 1 ? v / length : v;
}

void OnScreenStick::onUiDrag(const PointerEvent& e) {
  auto* rt = object().getComponent<RectTransform>();
  Vec2 local;
  if (!rt || !screenPointToLocalPointInRectangle(*rt, e.position, e.pressCamera, local)) return;
  const Rect r = rt->rect();
  const Vec2 half = r.size * 0.5f;
  if (half.x <= 0 || half.y <= 0) return;
  // The local point is relative to the pivot, so the centre is subtracted to make the stick work
  // with any pivot. For a width of 200 and a pivot at the left edge, a local x of 150 gives (150 -
  // 100) / 100 = 0.5.
  setValue((local - r.center()) / half);
}

void OnScreenStick::onUiRelease(const PointerEvent&) { value_ = Vec2(0); }

}  // namespace mz
