/*
 * Each physics step moves the rig first and then lets A or S place it at a fixed view, so a key
 * press overrides that step's travel. mainCamera must be set before start.
 */
#include "control/camera_move.h"

#include "platform/core/engine.h"

namespace mz {

namespace {
// Both keys put the rig here; the views differ only in the camera's local position and angles.
constexpr Vec3 kViewRigPosition{0, 2, 10};
}

void CameraMove::start() {
  mainCamera->setLocalPosition(Vec3{0});
  mainCamera->setLocalEulerAngles(Vec3{18, 180, 0});
}

void CameraMove::fixedUpdate() {
  MoveObj();
  const Input& input = engine().input();
  if (input.keyDown(Key::A)) ChangeView01();
  if (input.keyDown(Key::S)) ChangeView02();
}

void CameraMove::MoveObj() {
  object().translateLocal(kForward * moveSpeed * engine().time().smoothDeltaTime);
}

void CameraMove::ChangeView01() {
  object().setPosition(kViewRigPosition);
  mainCamera->setLocalPosition(Vec3{-8, 2, 0});
  mainCamera->setLocalEulerAngles(Vec3{14, 90, 0});
}

void CameraMove::ChangeView02() {
  object().setPosition(kViewRigPosition);
  mainCamera->setLocalPosition(Vec3{0});
  mainCamera->setLocalEulerAngles(Vec3{19, 180, 0});
  moveSpeed = -20;  // from now on the rig travels backwards
}

}  // namespace mz
