/*
 * Converts between Euler angles and quaternions and builds look rotations.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace mz {

Quat eulerToQuat(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat roll = glm::angleAxis(r.z, Vec3{0, 0, 1});
  const Quat pitch = glm::angleAxis(r.x, Vec3{1, 0, 0});
  const Quat yaw = glm::angleAxis(r.y, Vec3{0, 1, 0});
  return yaw * pitch * roll;
}

Vec3 quatToEuler(Quat q) {
  // Inverse of yaw * pitch * roll; pitch is kept in [-90, 90].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push this just past 1, where asin would give NaN.
  const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
  const float pitch = std::asin(sinPitch);
  float yaw, roll;
  if (std::abs(sinPitch) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near straight up or down, yaw and roll turn about the same axis, so the whole turn goes to
    // yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  Vec3 e = glm::degrees(Vec3{pitch, yaw, roll});
  // Negative angles wrap, so a pitch of -30 comes back as 330.
  for (int i = 0; i < 3; ++i)
    if (e[i] < 0) e[i] += 360.0f;
  return e;
}

Quat lookRotation(Vec3 direction, Vec3 up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return Quat{1, 0, 0, 0};
  const Vec3 f = direction / len;
  Vec3 r = glm::cross(up, f);
  // A direction parallel to up gives no sideways axis; forward stands in for up.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3{0, 0, 1}, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m{r, u, f};  // columns: local x, y, z in world space
  return glm::normalize(glm::quat_cast(m));
}

Vec3 lerpClamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace mz
