#include "platform/physics/trigger_sphere_box.h"

namespace mz {

TriggerSphereBoxFunc::TriggerSphereBoxFunc(bool sphereFirst, btCollisionAlgorithmCreateFunc* general)
    : general_(general) {
  exact_.m_swapped = !sphereFirst;
}

// A body is a trigger for its whole life, so the pair's algorithm, made once, stays right.
btCollisionAlgorithm* TriggerSphereBoxFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                     const btCollisionObjectWrapper* a,
                                                                     const btCollisionObjectWrapper* b) {
  const bool trigger =
      !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
  return (trigger ? static_cast<btCollisionAlgorithmCreateFunc&>(exact_) : *general_)
      .CreateCollisionAlgorithm(ci, a, b);
}

}  // namespace mz
