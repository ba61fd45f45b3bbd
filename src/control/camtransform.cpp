/*
 * Finds the Skybox on its own object once at start, then sets an absolute angle from total time
 * each frame.
 */
#include "control/camtransform.h"

#include "platform/core/engine.h"
#include "platform/render/render_components.h"

namespace mz {

void camtransform::start() {
  speedMultiplier = 4;
  skybox_ = object().getComponent<Skybox>();
}

void camtransform::update() {
  skybox_->sharedMaterial().setFloat("_Rotation", static_cast<float>(engine().time().time) * speedMultiplier);
}

}  // namespace mz
