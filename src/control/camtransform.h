#pragma once
// Turns the sky with game time. Game time does not restart with a scene, so the sky keeps its
// angle across scene changes.

#include "platform/core/component.h"

namespace mz {

class Skybox;

class camtransform : public Component {
 public:
  float speedMultiplier = 4;  // degrees per second of game time; forced back to 4 at start

  void start() override;
  void update() override;

 private:
  Skybox* skybox_ = nullptr;
};

}  // namespace mz
