#pragma once
// What the parts of the renderer share about the frame being drawn.

#include "platform/core/math.h"

namespace mz {

struct RenderView {
  Mat4 view{1}, projection{1}, viewProjection{1};
  Vec3 cameraPosition{0};
  Vec3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
  Vec2 screen{1280, 720};
  float time = 0;  // seconds, for animated looks
  float dt = 0;    // seconds since the last frame, for simulations
};

}  // namespace mz
