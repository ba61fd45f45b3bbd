#pragma once
// The engine-side bodies behind the physics components. Only the physics files include this:
// it is where Bullet and Box2D show through.

#include <cstdint>
#include <memory>

#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_memory.h"

namespace mz {

class Object;
class Rigidbody;
class Collider;
class Rigidbody2D;
class PhysicsWorld;
struct WallLine;

enum class BodyKind { Static, Dynamic, Kinematic };

// Made and freed with the objects they hang from, so from the same lists.
struct PhysicsBody : scene_memory::Pooled {
  PhysicsWorld* world = nullptr;
  uint32_t id = 0;  // never reused within a world: keys the touching pairs
  BodyKind kind = BodyKind::Static;
  bool trigger = false;

  // Null once the owning components are gone; the world frees the body at its next sync.
  Object* object = nullptr;
  Handle<Object> objectHandle;
  Rigidbody* rigidbody = nullptr;
  Collider* collider = nullptr;         // the collider that gives the shape, if any
  PhysicsBody* nextOnObject = nullptr;  // the other bodies hanging from the same object

  // A btRigidBody for dynamic and kinematic bodies; a static body's is made when it first joins.
  std::unique_ptr<btCollisionObject> bullet;
  Vec3 scale{1};                 // world scale the shape was sized for
  unsigned syncedVersion = ~0u;  // world transform version last synced with the body

  // A static sphere's object where it was last placed: if only its turn changed since, the
  // sphere stands where it stood (a spinning monster).
  Vec3 placedLocalPosition{0};
  Vec3 placedLocalScale{1};
  unsigned placedParentsVersion = ~0u;

  bool inWorld = false;
  bool queued = false;           // waiting in the world's list of bodies to add or remove
  int awakeSteps = 0;            // a static body's steps left awake
  WallLine* wallLine = nullptr;  // in the world as a piece of a merged wall, not on its own

  btRigidBody* rigid() const { return bullet ? btRigidBody::upcast(bullet.get()) : nullptr; }
  bool released() const { return object == nullptr; }
};

struct PhysicsBody2D {
  PhysicsWorld* world = nullptr;
  Object* object = nullptr;
  b2Body* body = nullptr;
  unsigned syncedVersion = ~0u;
  bool queued = false;
};

// The game's linear drag, v *= 1 / (1 + drag * dt) per step, as Bullet's damping, which
// scales v by (1 - damping)^dt.
float bulletDamping(float drag);
// Linear and angular factors (and velocities) for a set of constraints::* flags.
void applyConstraints(btRigidBody& body, uint32_t constraints);

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace mz
