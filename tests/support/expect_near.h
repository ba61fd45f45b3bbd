#pragma once
// Vector comparisons that print the vector when they fail.

#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace mz::test {

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(glm::length(actual - expected), 0, tolerance)
      << actual.x << ", " << actual.y << ", " << actual.z;
}

}  // namespace mz::test
