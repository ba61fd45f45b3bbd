#pragma once
// 3D rigid bodies and colliders (over Bullet) and the 2D body (over Box2D), as components.
// An object with a collider and no Rigidbody is static; a collider with isTrigger is a
// trigger volume. Hidden objects take no part in physics. After every physics step the
// pairs that began touching are collected, then every component of both objects hears
// onTriggerEnter / onCollisionEnter with the other object: once per new contact, so staying
// inside costs nothing and leaving and entering again fires again.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ray_query.h"

namespace mz {

enum class ForceMode {
  Force,           // continuous, mass-dependent: integrated over the next physics step
  VelocityChange,  // immediate, mass-independent
};

namespace constraints {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t FreezePositionX = 1 << 0;
inline constexpr uint32_t FreezePositionY = 1 << 1;
inline constexpr uint32_t FreezePositionZ = 1 << 2;
inline constexpr uint32_t FreezeRotation = 1 << 3;
}  // namespace constraints

struct PhysicsBody;  // the engine-side body, private to the physics system

class Rigidbody final : public Component {
 public:
  // Scene-file fields.
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7;
  bool useGravity = true;
  bool isKinematic = false;

  ~Rigidbody() override;
  bool hasMoments() const override { return false; }
  void created() override;

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void setDrag(float d);
  void setMaxAngularVelocity(float w);
  uint32_t constraints() const { return constraints_; }
  void setConstraints(uint32_t c);
  // Moves the body (and its object) at once.
  void movePosition(Vec3 p);

  PhysicsBody* body() const { return body_; }

 private:
  friend class PhysicsWorld;
  PhysicsBody* body_ = nullptr;
  uint32_t constraints_ = constraints::None;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0};
  float friction = 0.5f;
  float bounciness = 0;

  ~Collider() override;
  bool hasMoments() const override { return false; }
  void created() override;

 private:
  friend class PhysicsWorld;
  PhysicsBody* body_ = nullptr;  // a static body, or the shape's owner's Rigidbody body
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

// The 2D body the arrow-key mover drives (over Box2D, in the x-y plane).
class Rigidbody2D : public Component {
 public:
  float mass = 1;
  float gravityScale = 0;

  ~Rigidbody2D() override;
  bool hasMoments() const override { return false; }
  void created() override;
  Vec2 velocity() const;
  void setVelocity(Vec2 v);

 private:
  friend class PhysicsWorld;
  void* body_ = nullptr;
};

// The physics of one scene; a SceneSystem so the frame can step it. Declared in
// physics_world.h, which only the physics room (and its benchmark) includes.
class PhysicsWorld;

}  // namespace mz
