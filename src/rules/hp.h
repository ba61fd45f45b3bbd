#pragma once
// The ball's health, 0 … 1, shown as the fill of a bar. Health lives in process-wide statics:
// full again whenever a scene with a health bar starts, and set back to full by a continue.

#include "platform/core/component.h"

namespace mz {

class Image;

class HP : public Component {
 public:
  static inline float maxhp = 0;
  static inline float hp = 0;
  static constexpr float kKeyDamage = 0.25f;  // the K key: a debugging shortcut to dying

  Image* slider = nullptr;

  void start() override;
  void update() override;
};

}  // namespace mz
