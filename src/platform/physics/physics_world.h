#pragma once
// The physics of one scene: a Bullet world for the 3D bodies and a Box2D world for the 2D ones.
//
// Bodies are registered when their components are created but join the simulation only at the
// next sync (the start of a physics step or a ray cast), and only if their object is shown
// then. A step follows only the objects that told of a move (Object::watchMoves); a ray cast
// does not look for moves at all. Level start-up switches thousands of walls on and off; walls hidden before
// the first step are never added, and the rest go in as one batch.
//
// Static walls and triggers sleep and are never stepped, and Bullet tests no pair of two
// sleeping bodies. A static body is awake for a couple of steps after it joins or is moved by
// game code, so a coin or a fire dropped into a wall, or nudged out of one, still hears it.
// Static-static pairs are filtered out in the broadphase. Static solid boxes facing the axes
// (walls, floors) join as pieces of merged walls (wall_set.h) rather than one by one.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics/physics.h"

class b2World;

namespace mz {

struct PhysicsBody;
struct PhysicsBody2D;

class PhysicsWorld : public SceneSystem, public RayQuery {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void onActiveChanged(Object& object) override;
  void onMoved(Object& object) override;
  // Sync, one simulation step of exactly dt, then the enter events of the pairs that began
  // touching in it.
  void physicsStep(float dt) override;

  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance) override;

  // --- used by the physics components ---
  PhysicsBody* addRigidbody(Rigidbody& rigidbody);
  PhysicsBody* addCollider(Collider& collider);
  void release(PhysicsBody* body);
  PhysicsBody2D* addRigidbody2D(Rigidbody2D& rigidbody);
  void release(PhysicsBody2D* body);
  // Puts the body where its object is now.
  void teleport(PhysicsBody& body);
  // Adds and removes what was shown or hidden, drops released bodies, moves bodies whose
  // objects were moved by game code.
  void sync();

  // Bodies taking part in the simulation now (benchmarks, tests).
  size_t bodiesInWorld() const;

 private:
  struct Bullet;
  struct Contact;
  Bullet& bullet();
  void applyMembership(PhysicsBody& body);
  void applyMembership();
  void followMove(Object& object);
  // The same, with the object's world matrix already at hand.
  void teleport(PhysicsBody& body, const Mat4& world);
  bool joinWalls(PhysicsBody& body, const Mat4& world);
  void buildStatic(PhysicsBody& body, const Mat4& world);
  void addToBullet(PhysicsBody& body);
  void removeFromBullet(PhysicsBody& body);
  void reshape(PhysicsBody& body, Vec3 scale);
  void queue(PhysicsBody& body);
  void queueObject(Object& object);
  void index(PhysicsBody& body);
  void unindex(PhysicsBody& body);
  void writeBack();
  void wake(PhysicsBody& body);
  void sleepRested();
  void dispatchEvents();
  std::unique_ptr<Bullet> bullet_;
  std::unique_ptr<b2World> world2d_;
  std::vector<std::unique_ptr<PhysicsBody>> bodies_;
  std::unordered_map<const Object*, PhysicsBody*> bodiesOn_;  // first body of each object
  std::vector<PhysicsBody*> queued_;
  std::vector<Handle<Object>> moved_;  // watched objects moved since the last sync
  std::vector<std::unique_ptr<PhysicsBody2D>> bodies2d_;
  std::vector<uint64_t> touching_;  // pairs touching after the last step, sorted
  std::vector<uint64_t> scratch_;
  std::vector<uint64_t> lastOrder_;  // the touching pairs of the last step, in the dispatcher's order
  std::vector<Contact> contacts_;
  std::vector<Contact> previous_;
  std::vector<Contact> sorted_;
  std::vector<PhysicsBody*> pieces_;  // scratch: the wall pieces under one contact
  std::vector<PhysicsBody*> awake_;   // static bodies awake for a few steps
  uint32_t nextId_ = 1;
  bool hasReleased_ = false;
  bool membershipChanged_ = false;  // bodies joined, left or were freed since the last events
};

}  // namespace mz
