#pragma once
// Pushes a body along world x from the platform stick's horizontal value.

#include "platform/core/component.h"

namespace mz {

class OnScreenStick;
class Rigidbody;

class jos : public Component {
 public:
  OnScreenStick* thumbPad = nullptr;
  Rigidbody* rb = nullptr;
  float speed = 0;  // velocity change per second at full deflection; 0 moves nothing

  void fixedUpdate() override;
};

}  // namespace mz
