#pragma once
// The UI model: a canvas scaled from a reference resolution to the screen, layout rectangles
// (anchors, pivot, anchored position, size), images with a fill amount, texts, buttons bound
// to a component's public operation by name, a horizontal layout group, a horizontally
// scrolling strip, and the platform's on-screen joystick. Canvas units are reference pixels;
// screen points are pixels with the origin at the bottom-left.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

struct Rect {
  Vec2 min{0};  // bottom-left
  Vec2 size{0};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// The root of a UI tree.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;  // 0 = scale with width, 1 = with height (log blend)
  // Instead of the blend, scale by the smaller of width and height, so that the whole reference
  // resolution stays in view on any shape of screen (portrait included).
  bool expand = false;
  // Keys and game pads can move the focus over its controls (menus and panels, not the HUD).
  bool navigable = false;
  int sortOrder = 0;

  bool hasMoments() const override { return false; }
  // Screen pixels per canvas unit for the current screen.
  float scaleFactor() const;
  // The canvas size in canvas units.
  Vec2 size() const;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0};
  Vec2 sizeDelta{100};

  bool hasMoments() const override { return false; }

  // The laid-out rectangle in the parent's local space (its pivot-relative coordinates, as
  // a layout engine reports it): position of min corner relative to this element's pivot.
  Rect rect() const;
  // The rectangle in screen pixels (scale of the objects above included).
  Rect screenRect() const;
  // The layout size (width, height) in canvas units.
  Vec2 layoutSize() const { return rect().size; }
  void setLayoutSize(Vec2 size);
  RectTransform* parentRect() const;
  Canvas* canvas() const;
};

// Screen point → local point of `rect` (relative to its pivot, in canvas units), seen with the
// camera of the press (null for a screen-space canvas). False when the point cannot be mapped.
bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Object* camera,
                                        Vec2& local);

class Image : public Component {
 public:
  Vec4 color{1};
  std::string sprite;    // a procedural look: "", "round", "knob", "panel", "lock", "coin", "heart"…
  float fillAmount = 1;  // horizontal fill from the left, 0 … 1
  bool filled = false;   // draws only the filled part
  bool raycastTarget = true;

  bool hasMoments() const override { return false; }
};

class Text : public Component {
 public:
  std::string text;
  float fontSize = 32;  // canvas units
  Vec4 color{1};
  std::string alignment = "center";  // "left", "center", "right"
  bool bold = false;

  bool hasMoments() const override { return false; }
};

// Clicking calls `method` on the named component type of the object at `target`.
struct UiBinding {
  std::string target;     // object path
  std::string component;  // component type name
  std::string method;
  // The component found when the scene loaded; found by target and type at the click if unset.
  Handle<Component> receiver;
};

class Button : public Component {
 public:
  std::vector<UiBinding> onClick;
  bool interactable = true;
  float pressedScale = 0.95f;  // press feedback of the platform button; 1 = none

  bool handlesUiPointer() const override { return true; }
  void onUiPress(const PointerEvent& e) override;
  void onUiRelease(const PointerEvent& e) override;
  // Runs the bindings (the click of a press released over the button).
  void click();

 private:
  Vec3 restScale_{1};
  bool pressed_ = false;
};

class HorizontalLayoutGroup : public Component {
 public:
  float spacing = 0;
  float paddingLeft = 0;
  // Places the children left to right from the padding, each at its width plus spacing.
  void lateUpdate() override;
  bool runsWhilePaused() const override { return true; }
};

// A scrolling strip: drag with inertia, and the mouse wheel, move `content`'s anchored x (or
// y, for a strip that scrolls up and down) within the bounds that keep it covering the viewport
// (this object's rectangle). The scrolled extent is the content's rectangle together with its
// shown children, so every child can be brought into view even if the content's own size is
// too small for them. Drags that start on a control inside the strip reach the strip once they
// pass a threshold. A vertical strip whose content fits leaves it where its layout puts it (a
// panel that only scrolls on a screen too short for it).
class ScrollRect : public Component {
 public:
  Object* content = nullptr;
  float decelerationRate = 0.135f;  // velocity kept per second after a release
  float wheelStep = 120;            // canvas units per wheel step
  bool horizontal = true;
  bool vertical = false;  // scrolls up and down instead (a list taller than the screen)

  bool handlesUiPointer() const override { return true; }
  void onUiPress(const PointerEvent& e) override;
  void onUiDrag(const PointerEvent& e) override;
  void onUiRelease(const PointerEvent& e) override;
  void update() override;
  bool runsWhilePaused() const override { return true; }
  // Wheel steps: positive (away from the player) moves the content towards its start (right,
  // or down to its top).
  void scroll(float steps);
  // Whether the content is larger than the viewport along the strip, so that it can move.
  bool scrolls() const;
  // Moves the content so that a rectangle inside it (screen pixels) is in view.
  void reveal(const Rect& screenRect);
  float velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }

 private:
  // Moves the content by d canvas units along the strip; false if a bound stopped it.
  bool moveContent(float d);
  int axis() const { return vertical ? 1 : 0; }
  bool dragging_ = false;
  float velocity_ = 0;
  float last_ = 0;
};

// Other layouts of its object's rectangle for other shapes of screen: a screen taller than it
// is wide (a phone held upright, a portrait window), and a phone's screen held either way (see
// phoneScreen). The fields a layout gives replace the rectangle's own while the screen has its
// shape, and the own ones come back when it has not. On a phone held upright, fields that
// `phonePortrait` leaves out come from `portrait`, then from `phone`.
class ShapeLayout : public Component {
 public:
  struct Fields {
    std::optional<Vec2> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  Fields portrait, phone, phonePortrait;

  bool runsWhilePaused() const override { return true; }
  void start() override { follow(); }
  void update() override { follow(); }
  // Brings the rectangle in line with the screen's shape now.
  void follow();

 private:
  enum class Shape { Own, Portrait, Phone, PhonePortrait };
  struct Own {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  Shape shape_ = Shape::Own;
  std::optional<Own> own_;  // the rectangle's own fields while another layout's are in place
};

// A phone's screen, held either way: its shorter side is under 480 points (a browser's CSS
// pixels; a desktop window's pixels). Its canvases scale so that the shorter side is
// kPhoneCanvasSide units, whatever their reference resolution: the phone layouts keep their
// controls at 72 units or more, 44 points or more on a phone 390 points wide.
constexpr float kPhoneShortSide = 480;
constexpr float kPhoneCanvasSide = 600;
bool phoneScreen(Vec2 screenPixels, float pixelRatio);

// A scrollable area whose content is dragged in both axes within the area and springs back on
// release. It reports the normalised scroll position: each axis in [0, 1], 0.5 at rest, and
// decreasing as the content moves right or up (the view moves the other way). Game code
// subscribes to its three events.
class DragArea : public Component {
 public:
  Object* content = nullptr;
  std::function<void()> onBeginDrag;
  std::function<void(Vec2 normalizedPosition)> onValueChanged;
  std::function<void()> onEndDrag;

  bool handlesUiPointer() const override { return true; }
  void onUiPress(const PointerEvent& e) override;
  void onUiDrag(const PointerEvent& e) override;
  void onUiRelease(const PointerEvent& e) override;

 private:
  void report();
  Vec2 range() const;  // how far the content may move from its rest, in canvas units
};

// The platform's on-screen joystick control: drag inside it; horizontal and vertical in [-1, 1].
class OnScreenStick : public Component {
 public:
  float horizontal() const { return value_.x; }
  float vertical() const { return value_.y; }
  void setValue(Vec2 v);

  bool handlesUiPointer() const override { return true; }
  void onUiPress(const PointerEvent& e) override { onUiDrag(e); }
  void onUiDrag(const PointerEvent& e) override;
  void onUiRelease(const PointerEvent& e) override;

 private:
  Vec2 value_{0};
};

}  // namespace mz
