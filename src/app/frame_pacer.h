#pragma once
// The game runs in fixed frames of 1/60 s whatever the display does: each shown frame runs the
// game frames that are due, none or several. So the game, its physics steps and its input
// sampling are the same at 30, 60 or 144 frames per second, and a replay plays back exactly.

namespace mz {

class FramePacer {
 public:
  static constexpr float kGameFrame = 1.0f / 60.0f;
  // A stall never runs more than this many game frames at once; the game slows down instead.
  static constexpr int kMaxCatchUp = 6;

  explicit FramePacer(int maxCatchUp = kMaxCatchUp) : maxCatchUp_(maxCatchUp) {}

  // Game frames due after a shown frame of `seconds`.
  int due(double seconds);
  // Game frames due after shown frame number `shown` (from 1) at a steady `fps`: exact, with
  // no rounding drift.
  static int dueAtRate(long shown, int fps);
  // `due` game frames at the game's speed: whole frames, the part of one left over waits for
  // the next shown frame (0.5 runs one frame every other time, 4 runs four for one).
  int atSpeed(int due, float speed);

 private:
  int maxCatchUp_;
  double pending_ = 0;
  double speedCarry_ = 0;
};

}  // namespace mz
