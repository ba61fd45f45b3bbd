/*
 * Builds the view and projection matrices from the object's pose and the lens fields, and converts
 * between screen pixels and world space. The two pixel conversions work straight from the field of
 * view and are each other's inverse, so they need neither matrix. Object scale plays no part.
 */
#include "platform/core/camera.h"

#include <cmath>

#include "platform/core/object.h"

namespace mz {

Mat4 Camera::viewMatrix() const {
  // The game looks along +z; GL's view space looks along -z. Flipping z keeps +x on the right.
  const Object& o = object();
  const Mat4 world = glm::translate(Mat4(1), o.position()) * glm::mat4_cast(o.rotation());
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 pixel, Vec2 screen) const {
  const float aspect = screen.x / screen.y;
  const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  const Vec2 ndc{2 * pixel.x / screen.x - 1, 2 * pixel.y / screen.y - 1};
  // A point on the plane one unit ahead, where t is half the view's height: the centre pixel gives
  // (0, 0, 1).
  const Vec3 local{ndc.x * t * aspect, ndc.y * t, 1};
  return {object().position(), glm::normalize(object().rotation() * local)};
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screen) const {
  const Vec3 local = glm::inverse(object().rotation()) * (world - object().position());
  const float aspect = screen.x / screen.y;
  const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  // At zero depth the division below has no result.
  if (std::abs(local.z) < 1e-6f) return {0, 0, 0};
  const Vec2 ndc{local.x / (local.z * t * aspect), local.y / (local.z * t)};
  return {(ndc.x + 1) * 0.5f * screen.x, (ndc.y + 1) * 0.5f * screen.y, local.z};
}

}  // namespace mz
