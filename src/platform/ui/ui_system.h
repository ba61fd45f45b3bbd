#pragma once
// The UI event system of one scene. Once a frame, after the physics steps, it turns the
// pointer's press, movement and release into events:
//   - a press over a UI element goes to the topmost one (canvases by sort order, then scene
//     order; later siblings and children above): press handlers of the nearest element at or
//     above it that handles the pointer, and onPointerDown of the pressed object; a press over
//     no UI element casts a ray from the main camera and presses the object it hits;
//   - movement while held drags the handler; a drag that starts on a control inside a
//     scrolling strip and passes a small threshold moves the strip instead (and cancels the
//     control's click);
//   - the release goes to the same handler and object wherever the pointer is, and clicks a
//     button still under it;
//   - the wheel scrolls the strip under the pointer.
// Pointer button 0 (touch) or 1 presses; one press at a time.
// Keys and game pads move a visible focus over the controls of the topmost navigable canvas
// that has any (arrows, Tab, D-pad), scroll a strip to show the focused
// control, and Enter or a pad's A presses it as a tap at its centre would.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace mz {

class Canvas;

// A control as a finger finds it: its object, its rectangle and the part of it shown (a strip
// scrolls its items out of view), in screen pixels.
struct UiTarget {
  Object* object = nullptr;
  Rect rect;
  Rect shown;
};

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene) : scene_(scene) {}

  void pointerEvents() override;

  // The topmost shown UI element under a screen point that takes the pointer (an image that
  // is a raycast target, or an element with a pointer handler), or null.
  Object* elementAt(Vec2 screenPoint) const;
  // Shown canvases, bottom first.
  std::vector<Canvas*> canvasesInDrawOrder() const;
  // The object the pointer holds (a UI element or a 3D object), or null.
  Object* pressed() const { return pressed_.get(); }
  // The control that has the keyboard and game-pad focus, or null.
  Object* focused() const { return focused_.get(); }
  // The controls focus can move over now, in scene order.
  std::vector<Object*> focusable() const;
  // Every shown control a press at its centre reaches now (not covered by another element),
  // on every canvas, clipped by the strips it scrolls in: what must be large enough for a finger
  // and clear of the others.
  std::vector<UiTarget> targets() const;

 private:
  void navigate();
  void moveFocus(Vec2 direction);
  void focus(Object* o);
  void activateFocused();
  void press(Vec2 at, int button);
  void pressObject(Object& hit, Vec2 at);
  void move(Vec2 to);
  void release(Vec2 at);
  void wheel(Vec2 at, float steps);
  PointerEvent event(Vec2 at) const;

  Scene& scene_;
  int button_ = -1;          // the held button, -1 when nothing is held
  Handle<Object> pressed_;   // hears onPointerDown / onPointerUp
  Handle<Object> handler_;   // its pointer handlers hear press, drag and release
  Handle<Component> strip_;  // a scrolling strip above the handler, which may take the drag over
  bool stripDragging_ = false;
  Vec2 pressPosition_{0};
  Vec2 lastPosition_{0};
  Handle<Object> focused_;
};

}  // namespace mz
