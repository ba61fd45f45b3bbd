/*
 * Clamps the frame length to [0, 0.1] before smoothing and summing it, so time never runs
 * backwards.
 */
#include "platform/core/time.h"

#include <algorithm>

namespace mz {

void Time::advance(float frameSeconds) {
  deltaTime = std::clamp(frameSeconds, 0.0f, kMaxFrame);
  smoothDeltaTime += (deltaTime - smoothDeltaTime) * 0.2f;
  time += deltaTime;
  ++frameCount;
}

}  // namespace mz
