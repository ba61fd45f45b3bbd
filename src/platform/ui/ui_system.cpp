#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/ray_query.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_space.h"

namespace mz {
namespace {

// Screen pixels a press on a control inside a strip must travel before the strip scrolls.
constexpr float kDragThreshold = 10;

const Rect kNoClip{Vec2(-1e30f), Vec2(2e30f)};

bool handlesPointer(const Object& o) {
  for (const auto& c : o.components())
    if (c->enabled() && c->handlesUiPointer()) return true;
  return false;
}

bool isTarget(const Object& o) {
  if (!o.getComponent<RectTransform>() && !o.getComponent<Canvas>()) return false;
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (c->handlesUiPointer()) return true;
    if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->raycastTarget) return true;
  }
  return false;
}

Rect intersect(const Rect& a, const Rect& b) {
  const Vec2 low = glm::max(a.min, b.min);
  return {low, glm::max(Vec2(0), glm::min(a.max(), b.max()) - low)};
}

// Topmost target under `at` in the subtree of `o`, seen through `clip` (strips clip their content).
Object* hitIn(Object& o, Vec2 at, const Rect& clip) {
  Rect inner = clip;
  if (auto* strip = o.getComponent<ScrollRect>(); strip && strip->enabled())
    inner = intersect(clip, uiFrameOf(o).screenRect());
  const auto& children = o.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->activeSelf())
      if (Object* hit = hitIn(**it, at, inner)) return hit;
  if (isTarget(o) && clip.contains(at) && uiFrameOf(o).screenRect().contains(at)) return &o;
  return nullptr;
}

void collectCanvases(Object& o, std::vector<Canvas*>& out) {
  if (!o.activeSelf()) return;
  if (auto* canvas = o.getComponent<Canvas>()) {
    if (canvas->enabled()) out.push_back(canvas);
    return;
  }
  for (const auto& child : o.children()) collectCanvases(*child, out);
}

// The pointer handler at or above a hit element, within its canvas.
Object* handlerOf(Object& hit) {
  for (Object* o = &hit; o; o = o->parent()) {
    if (handlesPointer(*o)) return o;
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

// A layout for other shapes of screen is looks too: it only moves the rectangle.
bool isLooksOnly(const Object& o) {
  for (const auto& c : o.components())
    if (!dynamic_cast<const RectTransform*>(c.get()) && !dynamic_cast<const Image*>(c.get()) &&
        !dynamic_cast<const Text*>(c.get()) && !dynamic_cast<const ShapeLayout*>(c.get()))
      return false;
  return true;
}

// The object a press on `hit` is for: the hit element itself unless it is only looks (an
// icon or a label image on a control), then the nearest element above it with more.
Object* pressedObjectOf(Object& hit) {
  for (Object* o = &hit; o; o = o->parent()) {
    if (!isLooksOnly(*o)) return o;
    if (o->getComponent<Canvas>()) break;
  }
  return &hit;
}

ScrollRect* stripAbove(Object& o) {
  for (Object* p = o.parent(); p; p = p->parent())
    if (auto* strip = p->getComponent<ScrollRect>(); strip && strip->enabled()) return strip;
  return nullptr;
}

// Runs `f` on the object's components as they are now; a handler may add components.
template <class F>
void eachComponent(Object& o, F&& f) {
  std::vector<Component*> list;
  for (const auto& c : o.components()) list.push_back(c.get());
  for (Component* c : list)
    if (c->enabled() && c->started()) f(*c);
}

template <class F>
void eachHandler(Object& o, F&& f) {
  eachComponent(o, [&](Component& c) {
    if (c.handlesUiPointer()) f(c);
  });
}

}  // namespace

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
  std::vector<Canvas*> canvases;
  for (const auto& root : scene_.roots()) collectCanvases(*root, canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return canvases;
}

Object* UiSystem::elementAt(Vec2 screenPoint) const {
  const std::vector<Canvas*> canvases = canvasesInDrawOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (Object* hit = hitIn((*it)->object(), screenPoint, kNoClip)) return hit;
  return nullptr;
}

PointerEvent UiSystem::event(Vec2 at) const {
  PointerEvent e;
  e.position = at;
  e.pressPosition = pressPosition_;
  e.delta = at - lastPosition_;
  e.button = button_;
  return e;  // every canvas is a screen-space overlay: no camera of the press
}

void UiSystem::pointerEvents() {
  const Input& in = scene_.engine().input();
  if (button_ >= 0) {
    // A button no longer held counts as released, even if its release never arrived.
    const bool up = in.pointerUp(button_) || !in.pointer(button_);
    const Vec2 to = in.pointerUp(button_) ? in.pointerUpPosition() : in.pointerPosition();
    if (to != lastPosition_) move(to);
    if (up) release(to);
  }
  if (button_ < 0) {
    for (int b : {0, 1}) {
      if (!in.pointerDown(b)) continue;
      press(in.pointerDownPosition(), b);
      if (!in.pointer(b)) {  // a tap: down and up within this frame
        const Vec2 to = in.pointerUpPosition();
        if (to != lastPosition_) move(to);
        release(to);
      }
      break;
    }
  }
  if (in.wheel() != 0) wheel(in.pointerPosition(), in.wheel());
  if (button_ < 0) navigate();
}

void UiSystem::press(Vec2 at, int button) {
  button_ = button;
  pressPosition_ = lastPosition_ = at;
  stripDragging_ = false;
  pressed_ = {};
  handler_ = {};
  strip_ = {};
  if (Object* hit = elementAt(at)) {
    pressObject(*hit, at);
    return;
  }
  Object* cameraObject = scene_.mainCamera();
  const Camera* camera = cameraObject ? cameraObject->getComponent<Camera>() : nullptr;
  if (!camera) return;
  const auto hit = raycast(scene_, camera->screenPointToRay(at, scene_.engine().screenSize()));
  if (!hit || !hit->object) return;
  pressed_ = hit->object->handle();
  eachComponent(*hit->object, [](Component& c) { c.onPointerDown(); });
}

void UiSystem::pressObject(Object& hit, Vec2 at) {
  Object* handler = handlerOf(hit);
  Object& pressed = *pressedObjectOf(hit);
  pressed_ = pressed.handle();
  const PointerEvent e = event(at);
  if (handler) {
    handler_ = handler->handle();
    // A strip whose content fits takes no drag from its controls: nothing there to scroll.
    if (!handler->getComponent<ScrollRect>())
      if (ScrollRect* strip = stripAbove(*handler); strip && strip->scrolls()) strip_ = strip->handle();
    eachHandler(*handler, [&](Component& c) { c.onUiPress(e); });
  }
  eachComponent(pressed, [](Component& c) { c.onPointerDown(); });
}

void UiSystem::move(Vec2 to) {
  const PointerEvent e = event(to);
  lastPosition_ = to;
  auto* strip = static_cast<ScrollRect*>(strip_.get());
  if (strip && !stripDragging_ && glm::length(to - pressPosition_) > kDragThreshold) {
    stripDragging_ = true;
    strip->onUiPress(e);
  }
  if (stripDragging_) {
    if (strip && strip->isActiveAndEnabled()) strip->onUiDrag(e);
    return;
  }
  Object* handler = handler_.get();
  if (handler && handler->activeInHierarchy()) eachHandler(*handler, [&](Component& c) { c.onUiDrag(e); });
}

void UiSystem::release(Vec2 at) {
  const PointerEvent e = event(at);
  Object* handler = handler_.get();
  Object* pressed = pressed_.get();
  // Judged before the handlers run: a click needs the pointer still over the control.
  bool overHandler = false;
  if (handler && !stripDragging_ && handler->activeInHierarchy())
    if (Object* hit = elementAt(at)) overHandler = handlerOf(*hit) == handler;
  // The release reaches what the press reached even if it was hidden meanwhile, so that
  // sticks and press feedback always come back to rest.
  if (handler) eachHandler(*handler, [&](Component& c) { c.onUiRelease(e); });
  if (auto* strip = static_cast<ScrollRect*>(strip_.get()); strip && stripDragging_) strip->onUiRelease(e);
  if (pressed) eachComponent(*pressed, [](Component& c) { c.onPointerUp(); });
  if (overHandler)
    if (Object* h = handler_.get())
      eachComponent(*h, [](Component& c) {
        if (auto* button = dynamic_cast<Button*>(&c)) button->click();
      });
  button_ = -1;
  pressed_ = {};
  handler_ = {};
  strip_ = {};
  stripDragging_ = false;
}

void UiSystem::wheel(Vec2 at, float steps) {
  for (Object* o = elementAt(at); o; o = o->parent())
    if (auto* strip = o->getComponent<ScrollRect>(); strip && strip->enabled()) {
      strip->scroll(steps);
      return;
    }
}

// --- keyboard and game-pad focus ---

namespace {

bool isFocusable(const Object& o) {
  if (!isTarget(o) || isLooksOnly(o) || o.getComponent<Canvas>() || o.getComponent<ScrollRect>() ||
      o.getComponent<DragArea>() || o.getComponent<OnScreenStick>())
    return false;
  const Button* button = o.getComponent<Button>();
  return !button || button->interactable;
}

void collectFocusable(Object& o, std::vector<Object*>& out) {
  if (!o.activeSelf()) return;
  if (isFocusable(o)) out.push_back(&o);
  for (const auto& child : o.children()) collectFocusable(*child, out);
}

// Controls a finger presses: buttons and other pointer handlers except strips and the areas
// that hold them, and the items of a strip (its cards), seen through the strips above them.
// A strip's content is among its children.
void collectTargets(Object& o, const Rect& clip, bool stripItem, std::vector<UiTarget>& out) {
  if (!o.activeSelf()) return;
  const bool container =
      o.getComponent<Canvas>() || o.getComponent<ScrollRect>() || o.getComponent<DragArea>();
  const Button* button = o.getComponent<Button>();
  if (!container && isTarget(o) && (stripItem || !isLooksOnly(o)) && (!button || button->interactable)) {
    const Rect whole = uiFrameOf(o).screenRect();
    const Rect shown = intersect(clip, whole);
    if (shown.size.x > 0 && shown.size.y > 0) out.push_back({&o, whole, shown});
  }
  Rect inner = clip;
  const ScrollRect* strip = o.getComponent<ScrollRect>();
  if (strip && strip->enabled()) inner = intersect(clip, uiFrameOf(o).screenRect());
  const ScrollRect* holder = stripAbove(o);
  const bool items = holder && holder->enabled() && holder->content == &o;  // o is a strip's content
  for (const auto& child : o.children()) collectTargets(*child, inner, items, out);
}

}  // namespace

std::vector<UiTarget> UiSystem::targets() const {
  std::vector<UiTarget> all;
  for (Canvas* canvas : canvasesInDrawOrder()) collectTargets(canvas->object(), kNoClip, false, all);
  std::vector<UiTarget> out;
  for (const UiTarget& t : all) {
    Object* hit = elementAt(t.shown.center());
    for (Object* o = hit; o; o = o->parent())
      if (o == t.object) {
        out.push_back(t);
        break;
      }
  }
  return out;
}

std::vector<Object*> UiSystem::focusable() const {
  const std::vector<Canvas*> canvases = canvasesInDrawOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (!(*it)->navigable) continue;
    std::vector<Object*> out;
    collectFocusable((*it)->object(), out);
    if (!out.empty()) return out;
  }
  return {};
}

void UiSystem::navigate() {
  const Input& in = scene_.engine().input();
  const bool up = in.keyDown(Key::Up) || in.padDown(PadButton::DpadUp);
  const bool down = in.keyDown(Key::Down) || in.padDown(PadButton::DpadDown);
  const bool left = in.keyDown(Key::Left) || in.padDown(PadButton::DpadLeft);
  const bool right = in.keyDown(Key::Right) || in.padDown(PadButton::DpadRight);
  const bool tab = in.keyDown(Key::Tab);
  const bool activate = in.keyDown(Key::Enter) || in.padDown(PadButton::A);
  if (!(up || down || left || right || tab || activate)) return;
  const std::vector<Object*> controls = focusable();
  Object* current = focused_.get();
  if (current && std::find(controls.begin(), controls.end(), current) == controls.end()) current = nullptr;
  if (!current) {
    // The first key shows where the focus is before it moves or presses anything.
    focus(controls.empty() ? nullptr : controls.front());
    return;
  }
  if (activate) return activateFocused();
  if (tab) {
    const bool back = in.key(Key::LeftShift) || in.key(Key::RightShift);
    const auto at = std::find(controls.begin(), controls.end(), current) - controls.begin();
    const auto n = static_cast<long>(controls.size());
    return focus(controls[static_cast<size_t>((at + (back ? n - 1 : 1)) % n)]);
  }
  moveFocus({right ? 1.0f : left ? -1.0f : 0.0f, up ? 1.0f : down ? -1.0f : 0.0f});
}

// The nearest control whose centre lies in `direction`, straying off its axis counting double.
void UiSystem::moveFocus(Vec2 direction) {
  Object* current = focused_.get();
  const Vec2 from = uiFrameOf(*current).screenRect().center();
  Object* best = nullptr;
  float bestScore = 0;
  for (Object* o : focusable()) {
    if (o == current) continue;
    const Vec2 d = uiFrameOf(*o).screenRect().center() - from;
    const float along = glm::dot(d, direction);
    if (along <= 1) continue;
    const float across = std::abs(direction.x != 0 ? d.y : d.x);
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = o;
      bestScore = score;
    }
  }
  if (best) focus(best);
}

void UiSystem::focus(Object* o) {
  focused_ = o ? o->handle() : Handle<Object>{};
  if (!o) return;
  if (ScrollRect* strip = stripAbove(*o)) strip->reveal(uiFrameOf(*o).screenRect());
}

// The same as a tap at the control's centre.
void UiSystem::activateFocused() {
  Object& o = *focused_.get();
  const Vec2 at = uiFrameOf(o).screenRect().center();
  button_ = 0;
  pressPosition_ = lastPosition_ = at;
  stripDragging_ = false;
  pressed_ = {};
  handler_ = {};
  strip_ = {};
  pressObject(o, at);
  release(at);
}

}  // namespace mz
