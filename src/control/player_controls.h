#pragma once
// Arrow-key mover for a 2D body: the held keys set its velocity outright every frame.

#include "platform/core/component.h"

namespace mz {

class Rigidbody2D;

class PlayerControls : public Component {
 public:
  float Speed = 2;  // speed per held key

  void start() override;
  void update() override;

 private:
  Rigidbody2D* componentRigidbody_ = nullptr;
};

}  // namespace mz
