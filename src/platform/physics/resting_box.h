#pragma once
// Box against box, with a shortcut for the commonest pair of a level: a block lying on the top
// of a floor or a wall. When the moving box stands wholly over the top face of a static box
// facing the axes and sinks into it less than its own half size, that face is the only one it
// can touch: its contacts are its corners near the face, found without the general box test.
// Every other pair of boxes takes the general test.

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace mz {

class RestingBoxAlgorithm : public btBoxBoxCollisionAlgorithm {
 public:
  RestingBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                      const btCollisionObjectWrapper* b);

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* result) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;
  };

 private:
  // False, touching nothing, when the pair is not a box lying on a static box's top.
  bool restOnTop(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                 btManifoldResult& result);
  btPersistentManifold* manifold_ = nullptr;  // the base's own manifold, if it made one
};

}  // namespace mz
