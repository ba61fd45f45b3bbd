#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/time.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/resting_box.h"
#include "platform/physics/trigger_sphere_box.h"
#include "platform/physics/wall_set.h"

namespace mz {
namespace {

// Collision groups. Static walls never meet each other; triggers meet walls (a coin dropped
// into a wall hears it) but not other static triggers. Kinematic bodies count as static.
constexpr int kStaticGroup = 1 << 6;
constexpr int kDynamicGroup = 1 << 7;
constexpr int kTriggerGroup = 1 << 8;
constexpr int kStaticMask = kDynamicGroup | kTriggerGroup;
constexpr int kDynamicMask = kStaticGroup | kDynamicGroup | kTriggerGroup;
constexpr int kTriggerMask = kStaticGroup | kDynamicGroup;

// Steps a static body stays awake after it was added or moved: its pairs with sleeping bodies
// are tested only then, which is enough to hear what it now touches and no longer touches.
constexpr int kAwakeSteps = 2;

// Contact points closer than this count as touching: a thin margin, so a ball resting on the
// floor keeps its contact from step to step instead of losing and finding it again.
constexpr float kContactOffset = 0.01f;

// Surfaces combine by averaging, as the game's numbers were tuned for.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

struct ShapeKey {
  int kind;  // 0 box (half extents), 1 sphere (radius), 2 none
  float x, y, z;
  auto operator<=>(const ShapeKey&) const = default;
};

Vec3 lossyScale(const Mat4& m) {
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

// Scale read back from a rotated matrix wobbles in the last bits; only a real change reshapes.
bool sameScale(Vec3 a, Vec3 b) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), (glm::abs(a) + glm::abs(b)) * 1e-5f));
}

// Sizes rounded to 1e-5 units, so that equal walls share one shape.
float quantized(float v) { return std::round(v * 1e5f) * 1e-5f; }

unsigned worldVersion(const Object& o) {
  unsigned v = 0;
  for (const Object* p = &o; p; p = p->parent()) v += p->transformVersion();
  return v;
}

PhysicsBody* bodyOf(const btCollisionObject* co) { return static_cast<PhysicsBody*>(co->getUserPointer()); }

uint64_t pairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }

Collider* shapeColliderOf(const Object& o) {
  Collider* firstTrigger = nullptr;
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get())) {
      if (!col->isTrigger) return col;
      if (!firstTrigger) firstTrigger = col;
    }
  return firstTrigger;
}

bool touches(const btPersistentManifold& m) {
  for (int i = 0; i < m.getNumContacts(); ++i)
    if (m.getContactPoint(i).getDistance() < kContactOffset) return true;
  return false;
}

}  // namespace

struct PhysicsWorld::Contact {
  uint64_t key;
  PhysicsBody* a;
  PhysicsBody* b;
  const btCollisionObject* sleeperA;  // the Bullet objects of the manifold it came from
  const btCollisionObject* sleeperB;
};

float bulletDamping(float drag) {
  if (drag <= 0) return 0;
  const float dt = Time::kFixedStep;
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

void applyConstraints(btRigidBody& body, uint32_t c) {
  const btVector3 linear(c & constraints::FreezePositionX ? 0 : 1, c & constraints::FreezePositionY ? 0 : 1,
                         c & constraints::FreezePositionZ ? 0 : 1);
  const btVector3 angular = c & constraints::FreezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1);
  body.setLinearFactor(linear);
  body.setAngularFactor(angular);
  body.setLinearVelocity(body.getLinearVelocity() * linear);
  body.setAngularVelocity(body.getAngularVelocity() * angular);
  body.activate(true);
}

namespace {
// A body that turns alike about every axis (a ball, a cube) feels no gyroscopic torque, and
// Bullet's implicit correction for it is a good share of a rolling block's step.
void setGyroscopic(btRigidBody& body) {
  const btVector3 i = body.getLocalInertia();
  int flags = body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  if (i.x() == i.y() && i.y() == i.z()) flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  body.setFlags(flags);
}

// Its pools of contacts and pair algorithms cost more to set up than a whole level's walls, so
// every world of the process draws from one. Never destroyed: a world may outlive any static.
btDefaultCollisionConfiguration& sharedCollisionConfiguration() {
  static auto* config = new btDefaultCollisionConfiguration;
  return *config;
}
}  // namespace

namespace {

// Bullet's own pass hands every pair to the near callback, which drops those of two sleeping
// objects; a level at rest is mostly such pairs, so they are dropped here, before the calls.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;

  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override {
    struct AwakePairs : btOverlapCallback {
      Dispatcher* self;
      const btDispatcherInfo* info;
      bool processOverlap(btBroadphasePair& pair) override {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (a->isActive() || b->isActive()) (*self->getNearCallback())(pair, *self, *info);
        return false;
      }
    } awake;
    awake.self = this;
    awake.info = &info;
    pairs->processAllOverlappingPairs(&awake, dispatcher, info);
  }
};

// Bullet damps and predicts the motion of every body each step, the sleeping ones too, whose
// velocity it keeps at zero: they are passed over.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
      body->applyDamping(dt);
      body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
  }
};

}  // namespace

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration& config = sharedCollisionConfiguration();
  RestingBoxAlgorithm::CreateFunc restingBox;
  TriggerSphereBoxFunc sphereBox{
      true, config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)};
  TriggerSphereBoxFunc boxSphere{
      false, config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE)};
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  WallSet walls{broadphase, dispatcher, kStaticGroup, kStaticMask};
  std::map<ShapeKey, std::unique_ptr<btCollisionShape>> shapes;
  std::vector<PhysicsBody*> moving;  // dynamic bodies in the world
  size_t fixedCount = 0;             // static walls and triggers in the broadphase

  Bullet() {
    gCalculateCombinedFrictionCallback = averageFriction;
    gCalculateCombinedRestitutionCallback = averageRestitution;
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &restingBox);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations =
        4;  // enough for resting balls and blocks; each more costs a sixth of a busy step
    // Sleeping walls keep their boxes; a moved body gets its box updated when it is moved.
    world.setForceUpdateAllAabbs(false);
  }

  // Shapes are shared: every wall of one size uses the same box.
  btCollisionShape* shape(const Collider* collider, Vec3 scale) {
    ShapeKey key{2, 0, 0, 0};
    if (auto* box = dynamic_cast<const BoxCollider*>(collider)) {
      const Vec3 half = glm::abs(box->size * scale) * 0.5f;
      key = {0, quantized(half.x), quantized(half.y), quantized(half.z)};
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(collider)) {
      const Vec3 s = glm::abs(scale);
      key = {1, quantized(std::abs(sphere->radius) * std::max({s.x, s.y, s.z})), 0, 0};
    }
    auto& slot = shapes[key];
    if (!slot) {
      if (key.kind == 0)
        slot = std::make_unique<btBoxShape>(btVector3(key.x, key.y, key.z));
      else if (key.kind == 1)
        slot = std::make_unique<btSphereShape>(key.x);
      else
        slot = std::make_unique<btEmptyShape>();
    }
    return slot.get();
  }
};

PhysicsWorld::PhysicsWorld() = default;

// Made with the first 3D body: a scene without any (the menus) pays nothing for Bullet's pools.
PhysicsWorld::Bullet& PhysicsWorld::bullet() {
  if (!bullet_) bullet_ = std::make_unique<Bullet>();
  return *bullet_;
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& b : bodies2d_) world2d_->DestroyBody(b->body);
  if (!bullet_) return;
  // Dropping every pair first makes each removal below cheap; one by one, each removal
  // would search the whole pair cache.
  struct RemoveAll : btOverlapCallback {
    bool processOverlap(btBroadphasePair&) override { return true; }
  } removeAll;
  bullet_->broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&removeAll, &bullet_->dispatcher);
  for (auto& body : bodies_) {
    if (!body->inWorld || body->wallLine) continue;
    if (body->rigid())
      bullet_->world.removeRigidBody(body->rigid());
    else
      bullet_->broadphase.destroyProxy(body->bullet->getBroadphaseHandle(), &bullet_->dispatcher);
  }
  bodies_.clear();
}

size_t PhysicsWorld::bodiesInWorld() const {
  return bullet_ ? size_t(bullet_->world.getNumCollisionObjects()) + bullet_->fixedCount : 0;
}

PhysicsBody* PhysicsWorld::addRigidbody(Rigidbody& rb) {
  if (rb.body_) return rb.body_;
  Object& o = rb.object();
  Collider* collider = shapeColliderOf(o);
  if (collider && collider->body_) {
    // Registered earlier as a static body (the rigidbody came later): it becomes this body.
    release(collider->body_);
  }
  auto body = std::make_unique<PhysicsBody>();
  body->world = this;
  body->id = nextId_++;
  body->kind = rb.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
  body->trigger = collider && collider->isTrigger;
  body->object = &o;
  body->objectHandle = o.handle();
  body->rigidbody = &rb;
  body->collider = collider;
  const Mat4 world = o.localToWorld();
  body->scale = lossyScale(world);

  btCollisionShape* shape = bullet().shape(collider, body->scale);
  const float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_linearDamping = bulletDamping(rb.drag);
  info.m_angularDamping = bulletDamping(rb.angularDrag);
  // Bullet's default thresholds put a slowly rolling ball to sleep; 0.1 keeps it rolling.
  info.m_linearSleepingThreshold = 0.1f;
  info.m_angularSleepingThreshold = 0.1f;
  if (collider) {
    info.m_friction = collider->friction;
    info.m_restitution = collider->bounciness;
  }
  auto rigid = std::make_unique<btRigidBody>(info);
  int flags = rigid->getCollisionFlags();
  if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (body->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rigid->setCollisionFlags(flags);
  if (rb.isKinematic) rigid->setActivationState(DISABLE_DEACTIVATION);
  if (!rb.useGravity) {
    rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid->setGravity(btVector3(0, 0, 0));
  }
  setGyroscopic(*rigid);
  // Fast balls must not pass through thin walls between two steps.
  if (collider && !rb.isKinematic) {
    btVector3 center;
    btScalar radius;
    shape->getBoundingSphere(center, radius);
    btVector3 aabbMin, aabbMax;
    shape->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
    const btVector3 extent = (aabbMax - aabbMin) * 0.5f;
    const float smallest = std::min({extent.x(), extent.y(), extent.z()});
    rigid->setCcdMotionThreshold(smallest * 0.5f);
    rigid->setCcdSweptSphereRadius(smallest * 0.8f);
  }
  applyConstraints(*rigid, rb.constraints_);
  rigid->setUserPointer(body.get());
  body->bullet = std::move(rigid);

  rb.body_ = body.get();
  if (collider) collider->body_ = body.get();
  PhysicsBody* raw = body.get();
  teleport(*raw, world);
  index(*raw);
  bodies_.push_back(std::move(body));
  queue(*raw);
  return raw;
}

PhysicsBody* PhysicsWorld::addCollider(Collider& collider) {
  if (collider.body_) return collider.body_;
  Object& o = collider.object();
  if (auto* rb = o.getComponent<Rigidbody>(); rb && shapeColliderOf(o) == &collider) return addRigidbody(*rb);

  auto body = std::make_unique<PhysicsBody>();
  body->world = this;
  body->id = nextId_++;
  body->kind = BodyKind::Static;
  body->trigger = collider.isTrigger;
  body->object = &o;
  body->objectHandle = o.handle();
  body->collider = &collider;
  collider.body_ = body.get();
  PhysicsBody* raw = body.get();
  index(*raw);
  bodies_.push_back(std::move(body));
  queue(*raw);
  return raw;
}

namespace {
// Where a body's shape stands when its object's world matrix is `m` (of scale `scale`).
btTransform placement(const PhysicsBody& body, const Mat4& m, Vec3 scale) {
  const Quat rotation = body.object->rotation();
  const Vec3 center = body.collider ? body.collider->center * scale : Vec3(0);
  return btTransform(toBt(rotation), toBt(Vec3(m[3]) + rotation * center));
}
}  // namespace

// A static solid box facing the axes joins as a piece of the merged walls: its box and surface
// are all they keep of it, so it needs no Bullet object. False for any other body.
bool PhysicsWorld::joinWalls(PhysicsBody& body, const Mat4& world) {
  if (body.kind != BodyKind::Static || body.trigger || !body.collider) return false;
  const Vec3 scale = lossyScale(world);
  btCollisionShape* shape = bullet().shape(body.collider, scale);
  const btTransform t = placement(body, world, scale);
  if (!WallSet::fits(*shape, t)) return false;
  body.scale = scale;
  bullet_->walls.add(body, static_cast<const btBoxShape&>(*shape), t, body.collider->friction,
                     body.collider->bounciness);
  ++bullet_->fixedCount;
  membershipChanged_ = true;
  body.inWorld = true;
  for (Object* o = body.object; o; o = o->parent()) o->watchMoves();
  body.syncedVersion = worldVersion(*body.object);
  return true;
}

// Any other static body's Bullet object is made when it first joins the simulation: the maze
// hides about half its walls right after making them, and those never need one.
void PhysicsWorld::buildStatic(PhysicsBody& body, const Mat4& world) {
  const Collider& collider = *body.collider;
  body.scale = lossyScale(world);
  auto co = std::make_unique<btCollisionObject>();
  co->setCollisionShape(bullet().shape(&collider, body.scale));
  int flags = co->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  co->setCollisionFlags(flags);
  co->setFriction(collider.friction);
  co->setRestitution(collider.bounciness);
  co->setUserPointer(&body);
  body.bullet = std::move(co);
  teleport(body, world);
}

void PhysicsWorld::index(PhysicsBody& body) {
  PhysicsBody*& first = bodiesOn_[body.object];
  body.nextOnObject = first;
  first = &body;
}

void PhysicsWorld::unindex(PhysicsBody& body) {
  auto it = bodiesOn_.find(body.object);
  if (it == bodiesOn_.end()) return;
  for (PhysicsBody** link = &it->second; *link; link = &(*link)->nextOnObject)
    if (*link == &body) {
      *link = body.nextOnObject;
      break;
    }
  if (!it->second) bodiesOn_.erase(it);
  body.nextOnObject = nullptr;
}

void PhysicsWorld::release(PhysicsBody* body) {
  if (body->object) unindex(*body);
  if (body->rigidbody) body->rigidbody->body_ = nullptr;
  if (body->collider) body->collider->body_ = nullptr;
  body->rigidbody = nullptr;
  body->collider = nullptr;
  body->object = nullptr;
  // Still in Bullet until the next sync, which drops it before anything can touch it.
  hasReleased_ = true;
  membershipChanged_ = true;
}

void PhysicsWorld::queue(PhysicsBody& body) {
  if (body.queued) return;
  body.queued = true;
  queued_.push_back(&body);
}

// Showing or hiding a maze's walls comes through here for thousands of objects: the index of
// bodies by object answers at once, where asking every component its type would not.
void PhysicsWorld::queueObject(Object& object) {
  if (auto it = bodiesOn_.find(&object); it != bodiesOn_.end())
    for (PhysicsBody* body = it->second; body; body = body->nextOnObject) queue(*body);
  if (!bodies2d_.empty())
    for (const auto& c : object.components())
      if (auto* rb2 = dynamic_cast<Rigidbody2D*>(c.get()); rb2 && rb2->body_)
        static_cast<PhysicsBody2D*>(rb2->body_)->body->SetEnabled(rb2->object().activeInHierarchy());
  for (const auto& child : object.children()) queueObject(*child);
}

void PhysicsWorld::onActiveChanged(Object& object) { queueObject(object); }

namespace {
// A static sphere about its own centre: turning it moves nothing Bullet sees.
bool turnsFreely(const PhysicsBody& body) {
  return body.bullet && !body.rigid() && body.collider && body.collider->center == Vec3(0) &&
         body.bullet->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}
}  // namespace

void PhysicsWorld::teleport(PhysicsBody& body) {
  Object& o = *body.object;
  if (turnsFreely(body) && o.localPosition() == body.placedLocalPosition &&
      o.localScale() == body.placedLocalScale &&
      worldVersion(o) - o.transformVersion() == body.placedParentsVersion) {
    body.syncedVersion = worldVersion(o);
    return;
  }
  teleport(body, o.localToWorld());
}

void PhysicsWorld::teleport(PhysicsBody& body, const Mat4& m) {
  if (body.wallLine) {
    // A moved wall piece leaves its line and joins the one it is on now, or stands alone if
    // it was turned off the axes.
    btVector3 lo, hi;
    bullet_->walls.remove(body, lo, hi);
    --bullet_->fixedCount;
    body.inWorld = false;
    if (joinWalls(body, m)) return;
    buildStatic(body, m);
    addToBullet(body);
    return;
  }
  if (!body.bullet) return;  // not in the world: placed when it joins
  Object& o = *body.object;
  const Vec3 scale = lossyScale(m);
  if (!sameScale(scale, body.scale)) reshape(body, scale);
  const btTransform t = placement(body, m, scale);
  btCollisionObject& co = *body.bullet;
  // A static sphere turning on the spot (a spinning monster) touches what it touched: its box
  // stays and it need not wake.
  const bool turnedInPlace = !body.rigid() &&
                             co.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
                             co.getWorldTransform().getOrigin() == t.getOrigin();
  co.setWorldTransform(t);
  co.setInterpolationWorldTransform(t);
  if (btRigidBody* r = body.rigid(); r && body.kind != BodyKind::Static) r->activate(true);
  if (body.inWorld && !turnedInPlace) {
    bullet_->world.updateSingleAabb(&co);
    if (!body.rigid()) wake(body);
  }
  body.syncedVersion = worldVersion(o);
  if (turnsFreely(body)) {
    body.placedLocalPosition = o.localPosition();
    body.placedLocalScale = o.localScale();
    body.placedParentsVersion = body.syncedVersion - o.transformVersion();
  }
}

void PhysicsWorld::reshape(PhysicsBody& body, Vec3 scale) {
  // Bullet wants a body out of the world while its shape changes.
  const bool wasIn = body.inWorld;
  if (wasIn) removeFromBullet(body);
  body.scale = scale;
  btCollisionObject& co = *body.bullet;
  co.setCollisionShape(bullet_->shape(body.collider, scale));
  if (btRigidBody* r = body.rigid(); r && body.kind == BodyKind::Dynamic) {
    const float mass = 1.0f / r->getInvMass();
    btVector3 inertia(0, 0, 0);
    co.getCollisionShape()->calculateLocalInertia(mass, inertia);
    r->setMassProps(mass, inertia);
    r->updateInertiaTensor();
    setGyroscopic(*r);
  }
  if (wasIn) addToBullet(body);
}

void PhysicsWorld::applyMembership(PhysicsBody& body) {
  const bool want = !body.released() && !body.object->destroyed() && body.object->activeInHierarchy();
  if (want == body.inWorld) return;
  if (!want) return removeFromBullet(body);
  if (!body.bullet) {
    const Mat4 world = body.object->localToWorld();
    if (joinWalls(body, world)) return;
    buildStatic(body, world);
  } else if (worldVersion(*body.object) != body.syncedVersion) {
    teleport(body);
  }
  addToBullet(body);
}

void PhysicsWorld::addToBullet(PhysicsBody& body) {
  btDiscreteDynamicsWorld& world = bullet_->world;
  membershipChanged_ = true;
  if (btRigidBody* r = body.rigid()) {
    const bool fixed = body.kind == BodyKind::Kinematic;
    world.addRigidBody(r, fixed ? kStaticGroup : kDynamicGroup, fixed ? kStaticMask : kDynamicMask);
    r->activate(true);
    if (body.kind == BodyKind::Dynamic) bullet_->moving.push_back(&body);
  } else if (btCollisionObject& co = *body.bullet;
             !body.trigger && WallSet::fits(*co.getCollisionShape(), co.getWorldTransform())) {
    // Turned back onto the axes: a piece of the merged walls again, without its own object.
    bullet_->walls.add(body, static_cast<const btBoxShape&>(*co.getCollisionShape()), co.getWorldTransform(),
                       co.getFriction(), co.getRestitution());
    ++bullet_->fixedCount;
    body.bullet.reset();
  } else {
    // Walls and triggers go straight into the broadphase and stay out of the world's list of
    // objects, which Bullet walks in full several times a step (boxes, islands, kinematic
    // state) although a static body needs none of it. Pairs, ray casts and the sweeps of fast
    // bodies all start from the broadphase, so they still find it.
    btVector3 lo, hi;
    co.getCollisionShape()->getAabb(co.getWorldTransform(), lo, hi);
    // With the contact margin Bullet's own box update adds, so the box is right from the start.
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= margin;
    hi += margin;
    co.setBroadphaseHandle(bullet_->broadphase.createProxy(
        lo, hi, co.getCollisionShape()->getShapeType(), &co, body.trigger ? kTriggerGroup : kStaticGroup,
        body.trigger ? kTriggerMask : kStaticMask, &bullet_->dispatcher));
    ++bullet_->fixedCount;
    wake(body);
  }
  body.inWorld = true;
  for (Object* o = body.object; o; o = o->parent()) o->watchMoves();
}

void PhysicsWorld::removeFromBullet(PhysicsBody& body) {
  btDiscreteDynamicsWorld& world = bullet_->world;
  membershipChanged_ = true;
  if (btRigidBody* r = body.rigid()) {
    world.removeRigidBody(r);
    std::erase(bullet_->moving, &body);
  } else {
    btVector3 lo, hi;
    if (body.wallLine) {
      bullet_->walls.remove(body, lo, hi);
    } else {
      body.bullet->getCollisionShape()->getAabb(body.bullet->getWorldTransform(), lo, hi);
      btBroadphaseProxy* proxy = body.bullet->getBroadphaseHandle();
      bullet_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &bullet_->dispatcher);
      bullet_->broadphase.destroyProxy(proxy, &bullet_->dispatcher);
      body.bullet->setBroadphaseHandle(nullptr);
    }
    // Bodies asleep against a wall that goes must not stay floating where it was.
    for (PhysicsBody* m : bullet_->moving) {
      btVector3 mlo, mhi;
      m->bullet->getCollisionShape()->getAabb(m->bullet->getWorldTransform(), mlo, mhi);
      if (TestAabbAgainstAabb2(lo, hi, mlo, mhi)) m->bullet->activate(true);
    }
    --bullet_->fixedCount;
    if (body.awakeSteps > 0) {
      body.awakeSteps = 0;
      std::erase(awake_, &body);
    }
  }
  body.inWorld = false;
}

void PhysicsWorld::wake(PhysicsBody& body) {
  if (body.awakeSteps == 0) awake_.push_back(&body);
  body.awakeSteps = kAwakeSteps;
  body.bullet->forceActivationState(ACTIVE_TAG);
}

void PhysicsWorld::sleepRested() {
  std::erase_if(awake_, [](PhysicsBody* body) {
    if (--body->awakeSteps > 0) return false;
    body->bullet->forceActivationState(ISLAND_SLEEPING);
    return true;
  });
}

void PhysicsWorld::applyMembership() {
  for (PhysicsBody* body : queued_) {
    body->queued = false;
    applyMembership(*body);
  }
  queued_.clear();
  if (hasReleased_) {
    hasReleased_ = false;
    for (auto& body : bodies_)
      if (body->released() && body->inWorld) applyMembership(*body);
    std::erase_if(bodies_, [](const auto& b) { return b->released(); });
  }
}

void PhysicsWorld::onMoved(Object& object) { moved_.push_back(object.handle()); }

// Only watched objects can carry bodies or lead to one, so the walk skips everything else.
void PhysicsWorld::followMove(Object& object) {
  if (auto it = bodiesOn_.find(&object); it != bodiesOn_.end())
    for (PhysicsBody* body = it->second; body; body = body->nextOnObject)
      if (body->inWorld && worldVersion(object) != body->syncedVersion) teleport(*body);
  for (const auto& child : object.children())
    if (child->watchesMoves()) followMove(*child);
}

void PhysicsWorld::sync() {
  applyMembership();
  if (bullet_ && bullet_->walls.rebuild(kAwakeSteps)) membershipChanged_ = true;
  // Only what game code moved: the bodies hanging from the objects that told of a move.
  for (const Handle<Object>& h : moved_)
    if (Object* o = h.get()) {
      o->moveSeen();
      followMove(*o);
    }
  moved_.clear();
  for (auto& b : bodies2d_) {
    const unsigned v = worldVersion(*b->object);
    if (v == b->syncedVersion) continue;
    const Vec3 p = b->object->position();
    b->body->SetTransform(b2Vec2(p.x, p.y), 0);
    b->body->SetAwake(true);
    b->syncedVersion = v;
  }
}

void PhysicsWorld::physicsStep(float dt) {
  sync();
  if (bullet_) bullet_->world.stepSimulation(dt, 1, dt);
  if (world2d_ && !bodies2d_.empty()) world2d_->Step(dt, 8, 3);
  writeBack();
  if (bullet_) {
    sleepRested();
    bullet_->walls.sleepRested();
    dispatchEvents();
  }
}

void PhysicsWorld::writeBack() {
  if (bullet_)
    for (PhysicsBody* body : bullet_->moving) {
      btRigidBody& r = *body->rigid();
      if (!r.isActive()) continue;
      const float maxW = body->rigidbody ? body->rigidbody->maxAngularVelocity : 0;
      const btVector3 w = r.getAngularVelocity();
      if (maxW >= 0 && w.length2() > maxW * maxW) r.setAngularVelocity(w * (maxW / w.length()));

      Object& o = *body->object;
      const btTransform& t = r.getWorldTransform();
      const Quat rotation = fromBt(t.getRotation());
      const Vec3 center = body->collider ? body->collider->center * body->scale : Vec3(0);
      o.setRotation(rotation);
      o.setPosition(fromBt(t.getOrigin()) - rotation * center);
      body->syncedVersion = worldVersion(o);
    }
  for (auto& b : bodies2d_) {
    if (!b->body->IsEnabled() || !b->body->IsAwake()) continue;
    const b2Vec2 p = b->body->GetPosition();
    const Vec3 old = b->object->position();
    b->object->setPosition({p.x, p.y, old.z});
    b->syncedVersion = worldVersion(*b->object);
  }
}

void PhysicsWorld::dispatchEvents() {
  // A manifold of two sleeping objects is the same as a step ago: its contacts are kept, unless
  // bodies joined, left or were freed since, which may have changed or dropped such manifolds.
  previous_.swap(contacts_);
  std::vector<Contact>& current = contacts_;
  current.clear();
  if (!membershipChanged_)
    for (const Contact& c : previous_)
      if (!c.sleeperA->isActive() && !c.sleeperB->isActive()) current.push_back(c);
  btDispatcher& dispatcher = bullet_->dispatcher;
  const btCollisionObject* co0 = nullptr;
  const btCollisionObject* co1 = nullptr;
  auto add = [&](PhysicsBody* a, PhysicsBody* b) {
    if (a->released() || b->released()) return;
    if (a->id > b->id) std::swap(a, b);
    current.push_back({pairKey(a->id, b->id), a, b, co0, co1});
  };
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
    co0 = m.getBody0();
    co1 = m.getBody1();
    if (!membershipChanged_ && !co0->isActive() && !co1->isActive()) continue;
    const bool wall0 = WallSet::isWall(m.getBody0());
    if (wall0 || WallSet::isWall(m.getBody1())) {
      // A merged wall: the pieces under each touching point.
      // Each piece once, however many of the manifold's points lie on it: their number comes
      // and goes as a ball rolls.
      PhysicsBody* other = bodyOf(wall0 ? m.getBody1() : m.getBody0());
      pieces_.clear();
      for (int p = 0; p < m.getNumContacts(); ++p) {
        const btManifoldPoint& cp = m.getContactPoint(p);
        if (cp.getDistance() >= kContactOffset) continue;
        bullet_->walls.piecesAt(wall0 ? m.getBody0() : m.getBody1(), wall0 ? cp.m_index0 : cp.m_index1,
                                wall0 ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB(), pieces_);
      }
      std::sort(pieces_.begin(), pieces_.end(),
                [](const PhysicsBody* x, const PhysicsBody* y) { return x->id < y->id; });
      pieces_.erase(std::unique(pieces_.begin(), pieces_.end()), pieces_.end());
      for (PhysicsBody* piece : pieces_) add(other, piece);
      continue;
    }
    if (touches(m)) add(bodyOf(m.getBody0()), bodyOf(m.getBody1()));
  }
  membershipChanged_ = false;
  // At rest the same pairs touch step after step, met in the same order: nothing entered.
  if (current.size() == lastOrder_.size() &&
      std::equal(current.begin(), current.end(), lastOrder_.begin(),
                 [](const Contact& c, uint64_t key) { return c.key == key; }))
    return;
  lastOrder_.clear();
  for (const Contact& c : current) lastOrder_.push_back(c.key);
  // Sorted apart: the next step keeps the sleeping contacts in the order they were met.
  sorted_.assign(current.begin(), current.end());
  std::sort(sorted_.begin(), sorted_.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });

  struct Enter {
    Handle<Object> a, b;
    bool trigger;
  };
  std::vector<Enter> enters;
  scratch_.clear();
  for (const Contact& c : sorted_) {
    if (!scratch_.empty() && scratch_.back() == c.key) continue;
    scratch_.push_back(c.key);
    if (!std::binary_search(touching_.begin(), touching_.end(), c.key))
      enters.push_back({c.a->objectHandle, c.b->objectHandle, c.a->trigger || c.b->trigger});
  }
  touching_.swap(scratch_);

  // Handlers may hide, move or destroy either object: each delivery checks both again.
  auto live = [](const Handle<Object>& h) {
    Object* o = h.get();
    return o && !o->destroyed() && o->activeInHierarchy() ? o : nullptr;
  };
  std::vector<Handle<Component>> receivers;
  auto deliver = [&](const Handle<Object>& self, const Handle<Object>& other, bool trigger) {
    Object* s = live(self);
    if (!s || !live(other)) return;
    receivers.clear();
    for (const auto& c : s->components()) receivers.push_back(c->handle());
    for (const auto& h : receivers) {
      Component* c = h.get();
      Object* o = live(other);
      if (!c || !o || !live(self)) return;
      if (trigger)
        c->onTriggerEnter(*o);
      else
        c->onCollisionEnter(*o);
    }
  };
  for (const Enter& e : enters) {
    deliver(e.a, e.b, e.trigger);
    deliver(e.b, e.a, e.trigger);
  }
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance) {
  // What was shown or hidden counts; moves made since the last step are not looked for.
  applyMembership();
  if (bullet_ && bullet_->walls.rebuild(kAwakeSteps)) membershipChanged_ = true;
  const float length = glm::length(ray.direction);
  if (!bullet_ || length < 1e-9f || maxDistance <= 0) return std::nullopt;
  const btVector3 from = toBt(ray.origin);
  const btVector3 to = toBt(ray.origin + ray.direction / length * maxDistance);
  // Remembers which box of a merged wall was hit.
  struct Closest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int child = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  } hit(from, to);
  hit.m_collisionFilterGroup = kDynamicGroup;  // seen by every group
  hit.m_collisionFilterMask = kDynamicMask;
  bullet_->world.rayTest(from, to, hit);
  if (!hit.hasHit()) return std::nullopt;
  PhysicsBody* body = nullptr;
  if (WallSet::isWall(hit.m_collisionObject)) {
    std::vector<PhysicsBody*> pieces;
    bullet_->walls.piecesAt(hit.m_collisionObject, hit.child, hit.m_hitPointWorld, pieces);
    if (pieces.empty()) return std::nullopt;
    body = pieces.front();
  } else {
    body = bodyOf(hit.m_collisionObject);
  }
  if (body->released()) return std::nullopt;
  return RaycastHit{body->object, fromBt(hit.m_hitPointWorld), hit.m_closestHitFraction * maxDistance};
}

PhysicsBody2D* PhysicsWorld::addRigidbody2D(Rigidbody2D& rb) {
  if (rb.body_) return static_cast<PhysicsBody2D*>(rb.body_);
  if (!world2d_) world2d_ = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  auto body = std::make_unique<PhysicsBody2D>();
  body->world = this;
  body->object = &rb.object();
  const Vec3 p = body->object->position();
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(p.x, p.y);
  def.gravityScale = rb.gravityScale;
  def.fixedRotation = true;
  def.enabled = body->object->activeInHierarchy();
  body->body = world2d_->CreateBody(&def);
  b2MassData mass{std::max(rb.mass, 1e-4f), b2Vec2(0, 0), 0};
  body->body->SetMassData(&mass);
  body->syncedVersion = worldVersion(*body->object);
  rb.body_ = body.get();
  bodies2d_.push_back(std::move(body));
  return bodies2d_.back().get();
}

void PhysicsWorld::release(PhysicsBody2D* body) {
  world2d_->DestroyBody(body->body);
  std::erase_if(bodies2d_, [body](const auto& b) { return b.get() == body; });
}

}  // namespace mz
