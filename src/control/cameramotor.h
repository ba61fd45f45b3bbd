#pragma once
// The orbit camera of the levels: trails the ball at an offset, eases towards it every physics
// step, looks just above it, and turns the offset by 90° on an arrow key or a horizontal swipe
// longer than swipeResistens pixels (anywhere on the screen, the sticks included).

#include "platform/component.h"
#include "platform/math.h"

namespace mz {

class Cameramotor : public Component {
 public:
  Object* lookAt = nullptr;

  void start() override;
  void update() override;        // keys and swipes, read per frame
  void fixedUpdate() override;   // the move, per physics step

  Vec3 offset() const { return offset_; }
  Vec3 desposition() const { return desposition_; }

 private:
  static constexpr float swipeResistens = 200;  // pixels; a swipe must be strictly longer
  static constexpr float sspeep = 7;            // easing rate per second
  static constexpr float distance = 5;          // behind the ball in the start view
  static constexpr float yoffset = 3.5f;        // above the ball

  void slidecamera(bool left);

  Vec3 desposition_{0};
  Vec3 offset_{0};
  Vec2 tochPosition_{0};
};

}  // namespace mz
