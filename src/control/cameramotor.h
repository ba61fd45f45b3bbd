#pragma once
// The orbit camera of the levels: trails the ball at an offset, eases towards it every physics
// step, looks just above it, and turns the offset by 90° on an arrow key or a horizontal swipe
// longer than swipeResistens pixels (anywhere on the screen, the sticks included). The wheel and
// the zoom keys pull it from that offset up and back to an overview; the turns are unchanged.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

class Cameramotor : public Component {
 public:
  Object* lookAt = nullptr;

  void start() override;
  void update() override;       // keys and swipes, read per frame
  void fixedUpdate() override;  // the move, per physics step

  Vec3 offset() const { return offset_; }
  Vec3 desposition() const { return desposition_; }
  // 0 at the offset above, 1 at the highest, farthest view.
  float zoom() const { return zoom_; }
  void setZoom(float z);
  // The offset the camera trails at with the zoom applied.
  Vec3 zoomedOffset() const;

 private:
  static constexpr float swipeResistens = 200;      // pixels; a swipe must be strictly longer
  static constexpr float sspeep = 7;                // easing rate per second
  static constexpr float distance = 5;              // behind the ball in the start view
  static constexpr float yoffset = 3.5f;            // above the ball
  static constexpr float kZoomedOutRise = 8.5f;     // metres higher at full zoom
  static constexpr float kZoomedOutStretch = 0.8f;  // that much farther behind
  static constexpr float kZoomPerStep = 0.2f;       // a wheel notch or a key press

  void slidecamera(bool left);

  Vec3 desposition_{0};
  Vec3 offset_{0};
  Vec2 tochPosition_{0};
  float zoom_ = 0;
};

}  // namespace mz
