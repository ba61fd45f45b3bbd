#pragma once
// A camera: perspective projection of its object's view (forward +z, up +y, right +x on
// screen). The main camera is the object tagged "MainCamera".

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ray_query.h"

namespace mz {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 500;
  Vec4 background{0.45f, 0.62f, 0.85f, 1};

  bool hasMoments() const override { return false; }

  // Pixel coordinates with the origin at the bottom-left of a screen of `screen` pixels.
  Ray screenPointToRay(Vec2 pixel, Vec2 screen) const;
  // Pixel position of a world point; z is the distance along the view (negative: behind).
  Vec3 worldToScreenPoint(Vec3 world, Vec2 screen) const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
};

}  // namespace mz
