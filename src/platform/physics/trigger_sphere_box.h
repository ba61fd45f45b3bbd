#pragma once
// A trigger's sphere against a box, or a sphere against a trigger's box: only whether they touch
// is heard, so the exact closest-point test of a sphere and a box answers it, where the general
// convex test runs its penetration search for every block standing in a fire. Pairs where both
// push back keep the general test, which the ball's feel against walls was tuned with.

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace mz {

struct TriggerSphereBoxFunc : btCollisionAlgorithmCreateFunc {
  // `sphereFirst`: for pairs given as (sphere, box); `general`: what every other pair takes.
  TriggerSphereBoxFunc(bool sphereFirst, btCollisionAlgorithmCreateFunc* general);
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override;

 private:
  btSphereBoxCollisionAlgorithm::CreateFunc exact_;
  btCollisionAlgorithmCreateFunc* general_;
};

}  // namespace mz
