/*
 * Forwards component calls to the engine bodies that PhysicsWorld owns, and gives a body up when
 * its component dies. Each component holds a bare pointer, null before registration and after
 * release. The velocity setters and addForce() call created() first, so a component without a body
 * gets one on the spot if its scene has a PhysicsWorld; the getters answer zero instead.
 */
#include "platform/physics/physics.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace mz {
namespace {

btRigidBody* rigidOf(PhysicsBody* body) { return body ? body->rigid() : nullptr; }

}  // namespace

// --- Rigidbody ---

Rigidbody::~Rigidbody() {
  if (body_) body_->world->release(body_);
}

void Rigidbody::created() {
  if (auto* world = scene().system<PhysicsWorld>(); world && !body_) world->addRigidbody(*this);
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* r = rigidOf(body_);
  return r ? fromBt(r->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::setVelocity(Vec3 v) {
  created();
  if (btRigidBody* r = rigidOf(body_)) {
    // The factor is 0 on frozen axes: with FreezePositionY, (3, 5, 0) becomes (3, 0, 0).
    r->setLinearVelocity(toBt(v) * r->getLinearFactor());
    r->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* r = rigidOf(body_);
  return r ? fromBt(r->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  created();
  if (btRigidBody* r = rigidOf(body_)) {
    r->setAngularVelocity(toBt(w) * r->getAngularFactor());
    r->activate(true);
  }
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  created();
  btRigidBody* r = rigidOf(body_);
  if (!r || isKinematic) return;
  if (mode == ForceMode::Force)
    r->applyCentralForce(toBt(force));  // cleared by the world after the next step
  else
    r->setLinearVelocity(r->getLinearVelocity() + toBt(force) * r->getLinearFactor());
  r->activate(true);
}

void Rigidbody::setDrag(float d) {
  drag = d;
  // Without a body the stored drag is enough: addRigidbody() reads it when it builds one.
  if (btRigidBody* r = rigidOf(body_)) r->setDamping(bulletDamping(drag), bulletDamping(angularDrag));
}

// No call to Bullet is needed: writeBack() reads this field after a step and scales faster spin
// down to it.
void Rigidbody::setMaxAngularVelocity(float w) { maxAngularVelocity = w; }

void Rigidbody::setConstraints(uint32_t c) {
  constraints_ = c;
  if (btRigidBody* r = rigidOf(body_)) applyConstraints(*r, c);
}

void Rigidbody::movePosition(Vec3 p) {
  object().setPosition(p);
  if (body_) body_->world->teleport(*body_);
}

// --- Collider ---

Collider::~Collider() {
  // This may be the Rigidbody's body, shared by both components. release() clears both pointers,
  // so whichever component dies second finds null and does nothing.
  if (body_) body_->world->release(body_);
}

void Collider::created() {
  if (auto* world = scene().system<PhysicsWorld>(); world && !body_) world->addCollider(*this);
}

// --- Rigidbody2D ---

Rigidbody2D::~Rigidbody2D() {
  // Unlike the 3D release, which waits for the next sync, this destroys the Box2D body at once.
  if (auto* body = static_cast<PhysicsBody2D*>(body_)) body->world->release(body);
}

void Rigidbody2D::created() {
  if (auto* world = scene().system<PhysicsWorld>(); world && !body_) world->addRigidbody2D(*this);
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return Vec2(0);
  const b2Vec2 v = static_cast<PhysicsBody2D*>(body_)->body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
  created();
  if (!body_) return;
  b2Body* b = static_cast<PhysicsBody2D*>(body_)->body;
  b->SetLinearVelocity(b2Vec2(v.x, v.y));
  b->SetAwake(true);
}

}  // namespace mz
