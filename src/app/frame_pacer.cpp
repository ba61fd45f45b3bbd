/*
 * Turns shown time into whole game frames and carries the fraction over to the next call.
 */
#include "app/frame_pacer.h"

#include <algorithm>

namespace mz {

int FramePacer::due(double seconds) {
  pending_ += std::max(0.0, seconds);
  int n = static_cast<int>(pending_ / kGameFrame);
  pending_ -= n * static_cast<double>(kGameFrame);
  if (n > maxCatchUp_) {
    n = maxCatchUp_;
    pending_ = 0;
  }
  return n;
}

int FramePacer::atSpeed(int due, float speed) {
  speedCarry_ += due * static_cast<double>(std::max(0.0f, speed));
  const int n = static_cast<int>(speedCarry_);
  speedCarry_ -= n;
  return n;
}

// The difference of two rounded-down totals: at 40 fps, frame 1 gives 1 and frame 2 gives 3 - 1 =
// 2.
int FramePacer::dueAtRate(long shown, int fps) {
  return static_cast<int>(shown * 60 / fps - (shown - 1) * 60 / fps);
}

}  // namespace mz
