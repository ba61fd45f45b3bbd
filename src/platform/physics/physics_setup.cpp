/*
 * Registers the physics components under the names and fields that scene data uses, and has a
 * physics world added to a scene during its setup. Plain fields bind straight to members, while a
 * rigidbody's constraints are first turned from names into bit flags. A name outside the table
 * stops that conversion with an exception.
 */
#include "platform/physics/physics_setup.h"

#include <array>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace mz {
namespace {

constexpr std::array<std::pair<const char*, uint32_t>, 6> kConstraintNames{{
    {"None", constraints::None},
    {"FreezePositionX", constraints::FreezePositionX},
    {"FreezePositionY", constraints::FreezePositionY},
    {"FreezePositionZ", constraints::FreezePositionZ},
    {"FreezePosition",
     constraints::FreezePositionX | constraints::FreezePositionY | constraints::FreezePositionZ},
    {"FreezeRotation", constraints::FreezeRotation},
}};

// Matches the whole name, case included, by a linear search of the short table.
uint32_t constraintFlag(const std::string& name) {
  for (const auto& [n, flag] : kConstraintNames)
    if (name == n) return flag;
  throw std::runtime_error("unknown constraint '" + name + "'");
}

// A list of names, ["FreezePositionX", "FreezeRotation"], or one name.
uint32_t toConstraints(const nlohmann::json& v) {
  if (v.is_string()) return constraintFlag(v.get<std::string>());
  if (!v.is_array()) throw std::runtime_error("expected a list of constraint names");
  // Flags are joined by OR, so order and repeats don't matter: FreezePosition (1|2|4 = 7) with
  // FreezeRotation (8) gives 15. An empty list leaves None.
  uint32_t flags = constraints::None;
  for (const auto& name : v) flags |= constraintFlag(field::toString(name));
  return flags;
}

// Returns the builder it was given, so the caller can chain the shape's own field after the shared
// ones.
template <class T>
TypeBuilder<T>& colliderFields(TypeBuilder<T>& type) {
  return type.field("isTrigger", &T::isTrigger)
      .field("center", &T::center)
      .field("friction", &T::friction)
      .field("bounciness", &T::bounciness);
}

}  // namespace

void installPhysics(Engine& engine) {
  Registry& r = engine.registry();
  r.add<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .custom("constraints", [](Rigidbody& rb, const nlohmann::json& v, LoadContext&) {
        rb.setConstraints(toConstraints(v));
      });
  auto box = r.add<BoxCollider>("BoxCollider");
  colliderFields(box).field("size", &BoxCollider::size);
  auto sphere = r.add<SphereCollider>("SphereCollider");
  colliderFields(sphere).field("radius", &SphereCollider::radius);
  r.add<Rigidbody2D>("Rigidbody2D")
      .field("mass", &Rigidbody2D::mass)
      .field("gravityScale", &Rigidbody2D::gravityScale);

  // Costs little in a scene without bodies: the Bullet and Box2D worlds inside are made only when
  // first needed.
  engine.addSceneSetup([](Scene& scene) { scene.addSystem(std::make_unique<PhysicsWorld>()); });
}

}  // namespace mz
