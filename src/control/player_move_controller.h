#pragma once
// Pushes a body from a SimpleTouchController: the stick's x along world x, its y along world z.

#include "platform/core/component.h"

namespace mz {

class Rigidbody;
class SimpleTouchController;

class PlayerMoveController : public Component {
 public:
  SimpleTouchController* leftController = nullptr;
  float speedMovements = 1000;  // force scale

  void created() override;
  void update() override;

 private:
  Rigidbody* rigidbody_ = nullptr;
};

}  // namespace mz
