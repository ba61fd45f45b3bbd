#pragma once

namespace mz {

struct Time {
  static constexpr float kFixedStep = 0.02f;   // one physics step
  static constexpr int kMaxStepsPerFrame = 5;  // catch-up cap: a long frame drops time
  static constexpr float kMaxFrame = 0.1f;     // a frame never advances the game by more

  float deltaTime = 0;  // this frame, capped at kMaxFrame
  float fixedDeltaTime = kFixedStep;
  float smoothDeltaTime = 1.0f / 60.0f;
  double time = 0;  // game time since the process started; survives scene loads
  long frameCount = 0;

  void advance(float frameSeconds);
};

}  // namespace mz
