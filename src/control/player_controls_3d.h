#pragma once
// Arrow-key mover for a 3D body: the held keys set its whole velocity every frame, so it neither
// keeps rolling nor falls while this runs.

#include "platform/core/component.h"

namespace mz {

class Rigidbody;

class PlayerControls3D : public Component {
 public:
  float Speed = 2;  // speed per held key

  void start() override;
  void update() override;

 private:
  Rigidbody* componentRigidbody_ = nullptr;
};

}  // namespace mz
