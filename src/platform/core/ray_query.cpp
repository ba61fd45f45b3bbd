/*
 * Hands the ray to the first scene system that implements RayQuery and returns its answer
 * unchanged.
 */
#include "platform/core/ray_query.h"

#include "platform/core/scene.h"

namespace mz {

std::optional<RaycastHit> raycast(Scene& scene, const Ray& ray, float maxDistance) {
  for (SceneSystem* system : scene.systems())
    if (auto* query = dynamic_cast<RayQuery*>(system)) return query->raycast(ray, maxDistance);
  return std::nullopt;
}

}  // namespace mz
