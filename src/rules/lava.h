#pragma once
// A lava pool: anything that falls in brings up the transition overlay; in the last levels
// (27–30) the ball falling in starts the level over.

#include "platform/core/component.h"

namespace mz {

class AudioSource;

class lava : public Component {
 public:
  static constexpr float kRestartAfter = 2.0f;
  static constexpr int kFirstDeadlyLevel = 27;

  AudioSource* audio = nullptr;  // taken from its own object at each entry
  Object* Perehod = nullptr;     // the transition overlay

  void start() override;
  void onTriggerEnter(Object& other) override;
};

}  // namespace mz
