#pragma once
// A camera rig that travels along its own forward axis and jumps to one of two fixed views on
// the keys A and S. The keys are read in physics steps, so a press in a frame without a step
// is missed.

#include "platform/core/component.h"

namespace mz {

class CameraMove : public Component {
 public:
  float moveSpeed = 0;  // travel per physics step is moveSpeed × the smoothed frame duration
  Object* mainCamera = nullptr;

  void start() override;
  void fixedUpdate() override;

 private:
  void MoveObj();
  void ChangeView01();
  void ChangeView02();
};

}  // namespace mz
