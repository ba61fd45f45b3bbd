#pragma once
// The ball's way through a run, kept with the run for a ghost to follow: its position every
// kStepsPerSample physics steps of the level clock, from the clock's start, in centimetres.
// Text: "x,y,z x,y,z ..." of whole numbers. A ghost follows the path by the clock's steps, so it
// starts with the player's first push and runs at the same pace.

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace mz {

struct GhostPath {
  static constexpr long kStepsPerSample = 5;  // 0.1 s

  std::vector<Vec3> points;

  // Called on every clock step; keeps the steps that fall on a sample.
  void sample(long step, Vec3 position);
  // Where the ball was `step` clock steps after the start, between the samples around it;
  // the last point after the end.
  Vec3 at(long step) const;
  std::string text() const;
  // An empty path for text that is not one (a damaged row only loses its ghost).
  static GhostPath parse(const std::string& text);
};

}  // namespace mz
