#pragma once
// A damage object (fire): every entry of the ball costs a fixed part of its health.

#include "platform/core/component.h"

namespace mz {

class AudioSource;

class dhp : public Component {
 public:
  static constexpr float kDamage = 0.2f;
  static constexpr Vec3 kWallStep{1.7f, 0, 1.7f};

  AudioSource* audio = nullptr;  // taken from its own object at each hit

  void onTriggerEnter(Object& other) override;
};

}  // namespace mz
