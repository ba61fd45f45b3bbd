#pragma once
// A plain follow camera: eases towards a fixed offset from an object every frame, never turns.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

class cam : public Component {
 public:
  Object* followObject = nullptr;
  float followSpeed = 1;  // easing rate per second
  Vec3 followOffset{1, 1, 1};

  void update() override;
};

}  // namespace mz
