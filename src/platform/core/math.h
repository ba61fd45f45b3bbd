#pragma once
// Vector and rotation types of the whole game. y is up, the ground is the x-z plane,
// and (0, 0, 1) is forward: a positive yaw turns it towards +x, a positive pitch turns it down.

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mz {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

// Euler angles in degrees: roll z about forward, then pitch x about the sideways axis,
// then yaw y about the vertical axis, all about the parent's (fixed) axes.
Quat eulerToQuat(Vec3 degrees);
Vec3 quatToEuler(Quat q);

// Rotation whose forward looks along `direction`, keeping `up` as near vertical as it can.
Quat lookRotation(Vec3 direction, Vec3 up = kUp);

// Moves a towards b by fraction t, with t clamped to [0, 1].
Vec3 lerpClamped(Vec3 a, Vec3 b, float t);

}  // namespace mz
