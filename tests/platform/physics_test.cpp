// Bodies, forces, drag, constraints, enter events, hidden colliders and ray casts, through
// scene files and whole frames as the game sees them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Small scenes written as JSON are run through the test engine, and positions, velocities and
// heard events are compared with values worked out by hand. A test loads its scene first, then
// pushes or moves objects by name, then runs frames of kStep, since contacts and forces take
// effect in a step. ContactProbe is registered as a scene component, so the scenes themselves
// place it on objects; it gathers events until the fixture's events() takes them away.
constexpr float kStep = 0.02f;  // one frame of this length is one physics step

// Records the enter events its object hears, as "trigger:TAG" or "collision:TAG".
struct ContactProbe : Component {
  // In the order heard; grows until PhysicsTest::events() empties it.
  std::vector<std::string> events;
  bool hopFromWalls = false;  // steps aside from a wall, as a coin does
  // The hop moves the object from inside its own callback, while contacts are still being
  // reported. The engine has to cope with that and notice the overlap at the new place too.
  void onTriggerEnter(Object& other) override {
    events.push_back("trigger:" + other.tag());
    if (hopFromWalls && other.compareTag("wall"))
      object().setPosition(object().position() + Vec3(1.7f, 0, 1.7f));
  }
  void onCollisionEnter(Object& other) override { events.push_back("collision:" + other.tag()); }
};

using Events = std::vector<std::string>;

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    // Registered before any test body loads a scene, so that "ContactProbe" and its "hopFromWalls"
    // key can be used in the JSON.
    game->registry().add<ContactProbe>("ContactProbe").field("hopFromWalls", &ContactProbe::hopFromWalls);
  }

  // Takes the objects as a comma-separated list without outer brackets, so pieces such as
  // floatingBall() can be joined with ",".
  Scene& load(const std::string& objects) { return game.loadJson(R"({"objects": [)" + objects + "]}"); }
  // Dereferences without a check: the named object must have a Rigidbody.
  Rigidbody& body(const std::string& name) { return *game.find(name).getComponent<Rigidbody>(); }
  Events events(const std::string& name) {
    // Takes the events and leaves an empty list, so each call tells what was heard since the
    // previous one. The checks for silence rely on this.
    return std::exchange(game.find(name).getComponent<ContactProbe>()->events, {});
  }
  void steps(int n) { game.frames(n, kStep); }

  // Declared before `game`, whose initializer uses its path; members are built in this order and
  // destroyed in reverse.
  test::TempDir noAssets;
  test::TestEngine game{test::engineLayerOnly(noAssets.path)};
};

// A weightless ball, free in space.
std::string floatingBall(const std::string& name, float mass, const std::string& extra = "") {
  // `extra` is pasted into the Rigidbody right after the last value, so it has to begin with a
  // comma, as in `, "drag": 1`.
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "Rigidbody", "mass": )" +
         std::to_string(mass) + R"(, "useGravity": false, "angularDrag": 0)" + extra + R"(},
      {"type": "SphereCollider", "radius": 0.5}]})";
}

TEST_F(PhysicsTest, ContinuousForceIsIntegratedOverTheNextStepOnly) {
  struct Case {
    float mass;
    Vec3 force;
    int pushes;  // added before the same step: they add up
  };
  for (const Case& c : {Case{1, {15, 0, 0}, 1}, Case{2, {10, 0, 0}, 2}, Case{0.5f, {0, 0, 3}, 1}}) {
    load(floatingBall("Ball", c.mass));
    for (int i = 0; i < c.pushes; ++i) body("Ball").addForce(c.force);
    steps(1);
    // Pushes add up, are divided by mass and act for one step: two pushes of 10 on mass 2 give 20
    // / 2 * 0.02 = 0.2. The position moves by the new velocity within the same step, here 0.2 *
    // 0.02 = 0.004, not by the average of old and new.
    const Vec3 v = c.force * float(c.pushes) / c.mass * kStep;
    EXPECT_NEAR(glm::length(body("Ball").velocity() - v), 0, 1e-5f) << c.mass;
    EXPECT_NEAR(glm::length(game.find("Ball").position() - v * kStep), 0, 1e-6f) << c.mass;
    steps(1);  // the force is spent: the ball coasts
    EXPECT_NEAR(glm::length(body("Ball").velocity() - v), 0, 1e-5f) << c.mass;
    EXPECT_NEAR(glm::length(game.find("Ball").position() - 2.0f * v * kStep), 0, 1e-6f) << c.mass;
  }
}

TEST_F(PhysicsTest, VelocityChangeIgnoresMass) {
  for (float mass : {0.25f, 1.0f, 40.0f}) {
    load(floatingBall("Ball", mass));
    body("Ball").addForce({0, 0, 2}, ForceMode::VelocityChange);
    // Read before any step: a velocity change acts at once, while a continuous force waits for the
    // next step.
    EXPECT_EQ(body("Ball").velocity(), Vec3(0, 0, 2)) << mass;
    steps(1);
    EXPECT_NEAR(game.find("Ball").position().z, 2 * kStep, 1e-6f) << mass;
  }
}

TEST_F(PhysicsTest, DragSlowsTheBallByOneOverOnePlusDragTimesStep) {
  load(floatingBall("Free", 1) + "," + floatingBall("Slowed", 1));
  body("Slowed").setDrag(0.5f);
  for (const char* name : {"Free", "Slowed"}) body(name).setVelocity({10, 0, 0});
  steps(50);
  EXPECT_NEAR(body("Free").velocity().x, 10, 1e-4f);
  // Each step divides the velocity by 1 + 0.5 * 0.02 = 1.01, so after 50 steps 10 has become about
  // 6.08. The free ball beside it shows that the loss comes from drag alone.
  EXPECT_NEAR(body("Slowed").velocity().x, 10 * std::pow(1 / (1 + 0.5f * kStep), 50.0f), 1e-3f);
}

TEST_F(PhysicsTest, AngularVelocityNeverExceedsItsMaximum) {
  load(R"({"name": "Floor", "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
          {"name": "Ball", "position": [0, 1, 0], "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5, "friction": 1}]})");
  body("Ball").setMaxAngularVelocity(5);
  // Ten times the maximum, so the limit must also hold for a spin that is set directly, not just
  // for one built up by friction.
  body("Ball").setAngularVelocity({0, 50, 0});
  float fastest = 0;
  for (int i = 0; i < 100; ++i) {
    body("Ball").addForce({60, 0, 0});  // rolls it ever faster
    steps(1);
    fastest = std::max(fastest, glm::length(body("Ball").angularVelocity()));
  }
  EXPECT_LE(fastest, 5 + 1e-4f);
  // Shows that the limit was really reached; a ball that hardly turned would pass the check above.
  EXPECT_GT(fastest, 4.9f);
}

TEST_F(PhysicsTest, FrozenXAndZOnlyFallUntilTheConstraintsGo) {
  load(R"({"name": "Ball", "position": [1, 10, 2], "components": [
            {"type": "Rigidbody", "constraints": ["FreezePositionX", "FreezePositionZ"]},
            {"type": "SphereCollider"}]})");
  // Velocity, force and velocity change all push along the frozen axes, so each way of moving the
  // body is covered.
  body("Ball").setVelocity({3, 0, 3});
  for (int i = 0; i < 10; ++i) {
    body("Ball").addForce({50, 0, -50});
    body("Ball").addForce({1, 0, 1}, ForceMode::VelocityChange);
    steps(1);
  }
  const Vec3 p = game.find("Ball").position();
  // Compared exactly: a frozen coordinate must not drift even by a rounding error.
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.z, 2);
  EXPECT_LT(p.y, 9.9f);

  // The same force as before now moves the ball, towards +x and -z.
  body("Ball").setConstraints(constraints::None);
  body("Ball").addForce({50, 0, -50});
  steps(5);
  EXPECT_GT(game.find("Ball").position().x, 1.001f);
  EXPECT_LT(game.find("Ball").position().z, 1.999f);
}

TEST_F(PhysicsTest, TriggerFiresOncePerEntryWithTheOtherTag) {
  load(R"({"name": "Coin", "tag": "coin", "components": [
            {"type": "BoxCollider", "isTrigger": true}, {"type": "ContactProbe"}]},
          {"name": "Ball", "tag": "l3", "position": [5, 0, 0], "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}, {"type": "ContactProbe"}]})");
  Object& ball = game.find("Ball");
  steps(3);
  EXPECT_EQ(events("Coin"), Events{});

  // Placed inside the coin rather than rolled there; the entry is noticed in the next step.
  ball.setPosition({0.2f, 0, 0});
  steps(1);
  EXPECT_EQ(events("Coin"), Events{"trigger:l3"});
  EXPECT_EQ(events("Ball"), Events{"trigger:coin"});

  // Staying inside while either moves, the coin spinning as coins and monsters do.
  for (int i = 0; i < 40; ++i) {
    game.find("Coin").rotateLocal(kUp, 7);
    if (i == 20) ball.setPosition({-0.2f, 0, 0.1f});
    steps(1);
  }
  EXPECT_EQ(events("Coin"), Events{});
  EXPECT_EQ(events("Ball"), Events{});

  // The steps between the two moves let the engine see the ball outside. Without them it would go
  // from inside to inside, and no second entry would be due.
  ball.setPosition({5, 0, 0});
  steps(2);
  ball.setPosition({0, 0, 0});
  steps(2);
  EXPECT_EQ(events("Coin"), Events{"trigger:l3"});
}

TEST_F(PhysicsTest, TriggerDroppedIntoStaticWallsHearsEachWall) {
  // The coin steps aside from WallA into WallB and out again. Post overlaps WallA only:
  // static colliders never meet each other.
  load(R"({"name": "WallA", "tag": "wall", "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]},
          {"name": "WallB", "tag": "wall", "position": [1.7, 0, 1.7], "components": [{"type": "BoxCollider"}]},
          {"name": "Post", "tag": "wall", "position": [0, 0.9, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]},
          {"name": "Coin", "tag": "coin", "components": [
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.3},
            {"type": "ContactProbe", "hopFromWalls": true}]})");
  // The coin meets WallA at the origin, hops to WallB at (1.7, 0, 1.7), and hops again to (3.4, 0,
  // 3.4), clear of both: two events. Post begins at y = 0.4 and the coin reaches up to 0.3, so
  // they never touch.
  steps(5);
  EXPECT_EQ(events("Coin"), (Events{"trigger:wall", "trigger:wall"}));
  EXPECT_NEAR(glm::length(game.find("Coin").position() - Vec3(3.4f, 0, 3.4f)), 0, 1e-5f);
  EXPECT_EQ(events("WallA"), Events{"trigger:coin"});
  EXPECT_EQ(events("Post"), Events{});
}

TEST_F(PhysicsTest, CollisionEnterReachesBothSidesOnceWhileResting) {
  load(
      R"({"name": "Floor", "tag": "floor", "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]},
          {"name": "Block", "tag": "block", "position": [0, 2, 0], "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "ContactProbe"}]})");
  // Three seconds, enough to fall and come to rest; the contact then lasts for many steps but is
  // told once.
  steps(150);
  EXPECT_EQ(events("Block"), Events{"collision:floor"});
  EXPECT_EQ(events("Floor"), Events{"collision:block"});
  // The floor's top at 0.5 plus half the block's height.
  EXPECT_NEAR(game.find("Block").position().y, 1, 0.02f);
}

// A block dropped turned lands on a corner and lies down flat; one dropped half over the edge
// of the floor tips off it; one dropped off the centre of a narrow post slides off it.
TEST_F(PhysicsTest, BlocksLieFlatOnAFloorAndFallPastItsEdges) {
  struct Case {
    const char* name;
    const char* block;  // position and rotation
    bool lies;          // lies flat at (x, y); otherwise ends below y
    float x, y;
  };
  // The floor spans x from -10 to 0, so a block centred at 0.2 has its centre past the edge. The
  // post spans -7.2 to -6.8 with its top at 1.5: a block centred at -7.3 would rest at y = 2 if it
  // stayed, so ending below 1.9 means it slid off.
  const Case cases[] = {
      {"turned, over the middle", R"("position": [-3, 2, 1], "rotation": [20, 10, 30])", true, -3, 1},
      {"flat, half over the edge", R"("position": [0.2, 1.05, 0])", false, 0, -1},
      {"on a narrow post, off its centre", R"("position": [-7.3, 2.05, 0])", false, 0, 1.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(
        R"({"name": "Floor", "position": [-5, 0, 0], "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}]},
            {"name": "Post", "position": [-7, 1, 0], "scale": [0.4, 1, 0.4], "components": [{"type": "BoxCollider"}]},
            {"name": "Block", )" +
        std::string(c.block) + R"(, "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    steps(200);
    const Object& block = game.find("Block");
    if (!c.lies) {
      EXPECT_LT(block.position().y, c.y);
      continue;
    }
    EXPECT_NEAR(block.position().y, c.y, 0.02f);
    // Wide, as the block may shift sideways while it tumbles onto a face.
    EXPECT_NEAR(block.position().x, c.x, 0.5f);
    // Lying on a face: one of its axes points straight up.
    const Quat r = block.rotation();
    // Absolute values, since the block may come to rest on any of its six faces; 0.999 allows a
    // tilt of about 2.5 degrees.
    const float up = std::max(
        {std::abs((r * Vec3(1, 0, 0)).y), std::abs((r * Vec3(0, 1, 0)).y), std::abs((r * Vec3(0, 0, 1)).y)});
    EXPECT_GT(up, 0.999f);
  }
}

TEST_F(PhysicsTest, HiddenFloorStopsNothing) {
  // The floor is a child of a moved parent and scaled, as a maze cell's pieces are.
  load(R"({"name": "Cell", "position": [0, -1, 0], "children": [
            {"name": "Floor", "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]}]},
          {"name": "Ball", "position": [8, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]})");
  steps(100);
  EXPECT_NEAR(game.find("Ball").position().y, 0, 0.02f);  // resting on the floor's top at y = -0.5

  // Hiding the floor must wake a sleeping ball, or it would stay hanging in the air.
  game.find("Cell/Floor").setActive(false);  // the ball may be asleep by now
  steps(50);
  EXPECT_LT(game.find("Ball").position().y, -3);

  // Here the floor is hidden by the scene file from the start, not switched off later.
  load(R"({"name": "Floor", "active": false, "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
          {"name": "Ball", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]})");
  steps(50);
  EXPECT_LT(game.find("Ball").position().y, -1);
}

TEST_F(PhysicsTest, RaycastHitsTheNearestShownCollider) {
  load(R"({"name": "Zone", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
          {"name": "Near", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
          {"name": "Far", "position": [0, 0, 10], "components": [{"type": "SphereCollider"}]})");
  // The direction has length 2, yet distances are expected in world units: Zone's face is at 1.5,
  // not 0.75.
  const Ray ray{{0, 0, 0}, {0, 0, 2}};
  struct Expect {
    const char* hide;
    const char* hit;
    float distance;
  };
  // Hiding adds up from case to case, so each ray reaches one object further. No step runs in
  // between: the ray must heed the hiding at once. Triggers are hit like solid colliders.
  for (const Expect& e :
       {Expect{nullptr, "Zone", 1.5f}, Expect{"Zone", "Near", 4.5f}, Expect{"Near", "Far", 9.5f}}) {
    if (e.hide) game.find(e.hide).setActive(false);
    auto hit = raycast(game.scene(), ray);
    ASSERT_TRUE(hit) << e.hit;
    EXPECT_EQ(hit->object->name(), e.hit);
    EXPECT_NEAR(hit->distance, e.distance, 1e-4f) << e.hit;
    EXPECT_NEAR(hit->point.z, e.distance, 1e-4f) << e.hit;
  }
  // Far, the one collider still shown, begins at 9.5, beyond the limit of 9.
  EXPECT_FALSE(raycast(game.scene(), ray, 9));
  EXPECT_FALSE(raycast(game.scene(), {{0, 0, 0}, {0, 1, 0}}));
}

TEST_F(PhysicsTest, AMovedWallIsMetWhereItStandsNow) {
  // A wall of two pieces: moved, turned off the axes (it then stands on its own), turned back.
  load(
      R"({"name": "WallA", "position": [3, 0, -1], "scale": [0.2, 1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "WallB", "position": [3, 0, 1], "scale": [0.2, 1, 2], "components": [{"type": "BoxCollider"}]})");
  struct Case {
    Vec3 position;
    float turn;  // degrees about the vertical
    float distance;
  };
  Object& wall = game.find("WallB");
  // WallA covers z from -2 to 0 and WallB from 0 to 2, so at z = 0.5 the ray can meet WallB alone.
  const Ray ray{{0, 0, 0.5f}, {1, 0, 0}};  // past WallA's end
  // The distance is the wall's x less half its thickness of 0.2: 3 - 0.1 = 2.9. Turned by 45
  // degrees, the half thickness measured along the ray grows to 0.1 * sqrt(2), giving about 4.86.
  for (const Case& c : {Case{{3, 0, 1}, 0, 2.9f}, Case{{5, 0, 0.5f}, 0, 4.9f},
                        Case{{5, 0, 0.5f}, 45, 5 - 0.1f * std::sqrt(2.0f)}, Case{{4, 0, 0.5f}, 0, 3.9f}}) {
    wall.setPosition(c.position);
    wall.setLocalEulerAngles({0, c.turn, 0});
    steps(1);
    auto hit = raycast(game.scene(), ray);
    ASSERT_TRUE(hit) << c.distance;
    EXPECT_EQ(hit->object->name(), "WallB") << c.distance;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
  }
  game.find("WallB").setActive(false);
  steps(1);
  EXPECT_FALSE(raycast(game.scene(), ray));
  // Hiding one piece must leave its neighbour standing: this ray runs at z = -1, through the
  // middle of WallA.
  auto hit = raycast(game.scene(), {{0, 0, -1}, {1, 0, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "WallA");
  EXPECT_NEAR(hit->distance, 2.9f, 1e-4f);
}

TEST_F(PhysicsTest, Body2DMovesAtItsVelocity) {
  load(R"({"name": "Mover", "position": [1, 2, 3], "components": [{"type": "Rigidbody2D"}]})");
  auto& mover = *game.find("Mover").getComponent<Rigidbody2D>();
  mover.setVelocity({2, -1});
  steps(10);
  // Exact, as neither gravity nor drag may touch the velocity. Ten steps are 0.2 s, so x gains
  // 0.4, y loses 0.2 and z stays at 3.
  EXPECT_EQ(mover.velocity(), Vec2(2, -1));
  EXPECT_NEAR(glm::length(game.find("Mover").position() - Vec3(1.4f, 1.8f, 3)), 0, 1e-5f);
}

}  // namespace
}  // namespace mz
