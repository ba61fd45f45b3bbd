#pragma once
// A monster that spins about its vertical axis by a random step every frame.

#include "platform/core/component.h"

namespace mz {

class mon1 : public Component {
 public:
  static inline bool dest = false;
  static constexpr float kMinStep = 0.5f;  // degrees per frame
  static constexpr float kMaxStep = 1.5f;

  void update() override;
};

}  // namespace mz
