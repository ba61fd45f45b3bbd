#pragma once
// What picking and shadows ask of a scene: the nearest shown collider along a ray. The scene's
// physics answers; a scene without physics hits nothing.

#include <optional>

#include "platform/core/math.h"

namespace mz {

class Object;
class Scene;

struct RaycastHit {
  Object* object = nullptr;
  Vec3 point{0};
  float distance = 0;
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
};

// Implemented by the scene system that knows the colliders.
class RayQuery {
 public:
  // Triggers included, hidden objects not.
  virtual std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance) = 0;

 protected:
  ~RayQuery() = default;
};

// Casts a ray through the scene's RayQuery system, if it has one.
std::optional<RaycastHit> raycast(Scene& scene, const Ray& ray, float maxDistance = 1000.0f);

}  // namespace mz
