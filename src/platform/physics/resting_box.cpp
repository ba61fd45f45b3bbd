/*
 * Finds the contacts of two boxes from the corner heights of the moving one when it rests on a
 * static one, and otherwise through Bullet's box-box test. CreateFunc builds the algorithm for a
 * pair, and processCollision tries restOnTop before falling back on the base class. Both ways
 * write into the one manifold the base made, so a pair can change from one to the other without
 * leaving stale contacts in a second manifold.
 */
#include "platform/physics/resting_box.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace mz {

RestingBoxAlgorithm::RestingBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btBoxBoxCollisionAlgorithm(nullptr, ci, a, b) {
  // Given a null manifold, the base makes one only if the dispatcher says the pair needs
  // collision. It still owns that manifold, so the pointer here is borrowed and must not be
  // released.
  btManifoldArray own;
  getAllContactManifolds(own);
  if (own.size() > 0) manifold_ = own[0];
}

void RestingBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a,
                                           const btCollisionObjectWrapper* b, const btDispatcherInfo& info,
                                           btManifoldResult* result) {
  if (manifold_ && restOnTop(a, b, *result)) return;
  btBoxBoxCollisionAlgorithm::processCollision(a, b, info, result);
}

namespace {
// The box's half size along the world axes, or false if its faces do not face the axes.
bool axisHalf(const btMatrix3x3& basis, const btVector3& half, btVector3& out) {
  for (int r = 0; r < 3; ++r) {
    int axes = 0;
    for (int c = 0; c < 3; ++c) axes += std::abs(basis[r][c]) > 1e-5f;
    if (axes != 1) return false;
  }
  // With one axis per row this only reorders the sizes: half (3, 1, 0.5) turned a quarter about y
  // gives (0.5, 1, 3).
  out = basis.absolute() * half;
  return true;
}
}  // namespace

bool RestingBoxAlgorithm::restOnTop(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                    btManifoldResult& result) {
  const bool floorIsA = a->getCollisionObject()->isStaticObject();
  const btCollisionObjectWrapper* floor = floorIsA ? a : b;
  const btCollisionObjectWrapper* box = floorIsA ? b : a;
  if (!floor->getCollisionObject()->isStaticObject() ||
      box->getCollisionObject()->isStaticOrKinematicObject())
    return false;
  const btTransform& ft = floor->getWorldTransform();
  btVector3 fh;
  if (!axisHalf(ft.getBasis(),
                static_cast<const btBoxShape*>(floor->getCollisionShape())->getHalfExtentsWithMargin(), fh))
    return false;
  const btVector3& fc = ft.getOrigin();
  const btTransform& bt = box->getWorldTransform();
  const btMatrix3x3& r = bt.getBasis();
  const btVector3 h = static_cast<const btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin();
  // Half size of the upright box around the turned one: halves of 0.5 turned 45 degrees about y
  // reach about 0.707 along x and z.
  const btVector3 extent = r.absolute() * h;
  const btVector3& o = bt.getOrigin();
  // Wholly over the top face, and sunk less than its smallest half size: every other face of
  // the floor is farther away than the top.
  if (o.x() - extent.x() < fc.x() - fh.x() || o.x() + extent.x() > fc.x() + fh.x() ||
      o.z() - extent.z() < fc.z() - fh.z() || o.z() + extent.z() > fc.z() + fh.z())
    return false;
  const float top = fc.y() + fh.y();
  const float lowest = o.y() - extent.y();
  if (lowest <= top - std::min({h.x(), h.y(), h.z()}) || lowest <= fc.y() - fh.y()) return false;

  // Must come before any point is added or refreshed, as the result works on this manifold.
  result.setPersistentManifold(manifold_);
  const float reach = manifold_->getContactBreakingThreshold();
  if (lowest - top < reach)
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the signs: i = 5 is +x, -y, +z.
      const btVector3 corner = o + r.getColumn(0) * (i & 1 ? h.x() : -h.x()) +
                               r.getColumn(1) * (i & 2 ? h.y() : -h.y()) +
                               r.getColumn(2) * (i & 4 ? h.z() : -h.z());
      // Negative when sunk: a corner at 0.98 under a top at 1 gives -0.02.
      const float depth = corner.y() - top;
      if (depth >= reach) continue;
      // The normal points from the second body to the first; the point lies on the second.
      if (floorIsA)
        result.addContactPoint(btVector3(0, -1, 0), corner, depth);
      else
        result.addContactPoint(btVector3(0, 1, 0), btVector3(corner.x(), top, corner.z()), depth);
    }
  // Runs even when no corner was near, so that old points of a box that has lifted off are
  // dropped.
  result.refreshContactPoints();
  return true;
}

btCollisionAlgorithm* RestingBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
  // The dispatcher frees this memory itself, hence the placement new.
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(RestingBoxAlgorithm));
  return new (memory) RestingBoxAlgorithm(ci, a, b);
}

}  // namespace mz
