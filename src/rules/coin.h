#pragma once
// A coin pickup: spins in place, adds one coin when the ball touches it, jumps out of reach
// and disappears a second later. A coin dropped inside a wall steps aside.

#include "platform/core/component.h"

namespace mz {

class AudioSource;

class coin final : public Component {
 public:
  static constexpr float kTakenHeight = 5.0f;
  static constexpr float kGoneAfter = 1.0f;
  static constexpr Vec3 kWallStep{1.7f, 0, 1.7f};

  AudioSource* audio = nullptr;  // taken from the coin's own object at pickup
  float speedMovements = 2.0f;

  void onTriggerEnter(Object& other) override;
  void update() override;
};

}  // namespace mz
