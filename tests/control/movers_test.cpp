/*
 * Runs small scenes, written as JSON or loaded by name, in a test engine and compares what the
 * movers do with hand-worked numbers. Input comes in as held keys, a stick value, direct drag
 * calls or pointer events; a test then steps frames and reads back velocity, position or layout.
 * Forces are not read directly but worked out from the velocity change over one fixed step. The
 * side flag JosLP::Jos is static, so it outlives an engine and carries over between tests.
 */
#include <gtest/gtest.h>

#include "control/jos_lp.h"
#include "control/simple_touch_controller.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "support/expect_near.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// The default of 1e-3 suits velocities read as they are; a caller that multiplies a small
// difference up to a force passes a wider tolerance.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  test::expectNear(actual, expected, tolerance);
}

// Releases the four arrows first, so nothing held in the previous case leaks into this one. The
// given keys then stay down until the next call.
void hold(test::TestEngine& game, std::initializer_list<Key> keys) {
  for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) game->input().releaseKey(k);
  for (Key k : keys) game->input().pressKey(k);
}

// Velocities are for the 2D mover, 2 per held axis; the 3D test scales them. The list does not own
// its keys: they live as long as the namespace-scope table below, so a KeyCase must not be filled
// from a temporary list that it would outlive.
struct KeyCase {
  std::initializer_list<Key> keys;
  Vec2 velocity;
};
const KeyCase kKeyCases[] = {
    {{Key::Left, Key::Right}, {0, 0}},
    {{Key::Right, Key::Up}, {2, 2}},  // not a normalised diagonal
    {{Key::Left, Key::Down}, {-2, -2}},
    {{Key::Up}, {0, 2}},
    {{}, {0, 0}},  // released: stops at once
};

TEST(PlayerControls, ArrowKeysSetThe2dVelocity) {
  test::TestEngine game;
  game.loadJson(R"({"objects": [{"name": "Body", "components": [
    {"type": "Rigidbody2D"}, {"type": "PlayerControls"}]}]})");
  auto* body = game.find("Body").getComponent<Rigidbody2D>();
  // One body runs through the table in order, so the last case, with no keys, starts from the
  // speed the Up case left and shows that it drops to zero.
  for (const KeyCase& c : kKeyCases) {
    hold(game, c.keys);
    game.frames(1);
    EXPECT_NEAR(glm::length(body->velocity() - c.velocity), 0, 1e-4f) << c.velocity.x << ", " << c.velocity.y;
  }
}

TEST(PlayerControls3D, ArrowKeysSetTheWholeVelocityAndStopTheFall) {
  test::TestEngine game;
  game.loadJson(R"({"objects": [{"name": "Body", "position": [0, 30, 0], "components": [
    {"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "PlayerControls3D", "Speed": 3}]}]})");
  auto* body = game.find("Body").getComponent<Rigidbody>();
  for (const KeyCase& c : kKeyCases) {
    hold(game, c.keys);
    game.frames(2);
    // Screen y becomes world z, and Speed 3 against the table's 2 gives the factor 1.5: Right and
    // Up, {2, 2}, must read (3, 0, 3).
    expectNear(body->velocity(), Vec3{c.velocity.x, 0, c.velocity.y} * 1.5f);
  }
  EXPECT_GT(game.find("Body").position().y, 29.9f);  // gravity never gets to build up
}

TEST(Jos, PushesAlongWorldXFromTheHorizontalValueOnly) {
  struct Case {
    float speed;
    Vec2 stick;
    float vx;  // after 10 physics steps
  };
  // Full stick at speed 0 and a purely vertical stick at speed 5 both leave the body at rest.
  // {-0.6, 0.8} gives -0.6 where {1, 0} gives 1, so the push is proportional to the horizontal
  // part and that part is not rescaled.
  const Case cases[] = {{0, {1, 0}, 0}, {5, {0, 1}, 0}, {5, {1, 0}, 1}, {5, {-0.6f, 0.8f}, -0.6f}};
  for (const Case& c : cases) {
    // A new engine per case, because velocity builds up over the ten steps and would carry into
    // the next one.
    test::TestEngine game;
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
      {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
       "children": [{"name": "Stick", "components": [{"type": "RectTransform"}, {"type": "OnScreenStick"}]}]},
      {"name": "Body", "components": [{"type": "Rigidbody", "mass": 4, "useGravity": false}, {"type": "SphereCollider"},
                                      {"type": "jos", "thumbPad": "UI/Stick", "rb": "Body"}]}]})");
    // The indices follow the JSON above: object 1 is Body and its component 2 is the jos entry.
    // Reordering either list would set the speed on something else.
    scene["objects"][1]["components"][2]["speed"] = c.speed;
    game.loadJson(scene);
    game.find("UI/Stick").getComponent<OnScreenStick>()->setValue(c.stick);
    game.frames(10, Time::kFixedStep);
    SCOPED_TRACE(c.speed);
    expectNear(game.find("Body").getComponent<Rigidbody>()->velocity(), {c.vx, 0, 0});
  }
}

TEST(PlayerMoveController, PushesTwoThirdsOfItsScalePlusTheVerticalSpeed) {
  test::TestEngine game;
  game.loadJson(R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
     "children": [{"name": "Stick", "components": [{"type": "RectTransform"},
                  {"type": "SimpleTouchController", "joystickArea": "UI/Stick"}]}]},
    {"name": "Body", "components": [{"type": "Rigidbody", "mass": 1000, "useGravity": false},
                                    {"type": "SphereCollider"},
                                    {"type": "PlayerMoveController", "leftController": "UI/Stick"}]}]})");
  auto* body = game.find("Body").getComponent<Rigidbody>();
  game.frames(1, Time::kFixedStep);
  body->setVelocity({0, 2, 0});
  game.frames(1, Time::kFixedStep);  // at rest: only vy is pushed
  Vec3 before = body->velocity();
  game.frames(1, Time::kFixedStep);
  // Velocity change times mass over step time gives the force. With mass 1000 one step hardly
  // alters vy, so the push stays at 2. Subtracting two nearly equal floats and scaling the result
  // up magnifies rounding, hence the tolerance of 0.05.
  expectNear((body->velocity() - before) * 1000.0f / Time::kFixedStep, {0, 2, 0}, 0.05f);

  // The drag has to begin first, since the controller ignores values outside one. Each axis maps
  // as 1 - 2v, so {0, 0.5} becomes (1, 0).
  game.find("UI/Stick").getComponent<SimpleTouchController>()->BeginDrag();
  game.find("UI/Stick").getComponent<SimpleTouchController>()->OnValueChanged({0, 0.5f});  // (1, 0)
  game.frames(1, Time::kFixedStep);
  before = body->velocity();
  game.frames(1, Time::kFixedStep);
  const Vec3 force = (body->velocity() - before) * 1000.0f / Time::kFixedStep;
  EXPECT_NEAR(force.x, 2000.0f / 3, 0.5f);
  EXPECT_NEAR(force.z, 0, 1e-3f);
}

TEST(JosLP, StartsLeftAndSwitchesLayouts) {
  test::TestEngine game;
  // Cleared before loading, so that finding it true after the first frame shows the component set
  // it, not an earlier test.
  JosLP::Jos = false;
  game.loadJson(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
      {"type": "JosLP", "josL": "UI/Left", "josP": "UI/Right", "cam": "UI/Cam", "dvij": "UI/Move"}],
    "children": [{"name": "Left"}, {"name": "Right"},
                 {"name": "Cam", "components": [{"type": "RectTransform"}]},
                 {"name": "Move", "components": [{"type": "RectTransform"}]}]}]})");
  game.frames(1);
  auto& layout = *game.find("UI").getComponent<JosLP>();
  auto expectLayout = [&](bool left, Vec2 move, Vec2 cam) {
    EXPECT_EQ(JosLP::Jos, left);
    EXPECT_EQ(game.find("UI/Left").activeSelf(), left);
    EXPECT_EQ(game.find("UI/Right").activeSelf(), !left);
    EXPECT_EQ(game.find("UI/Move").getComponent<RectTransform>()->anchoredPosition, move);
    EXPECT_EQ(game.find("UI/Cam").getComponent<RectTransform>()->anchoredPosition, cam);
  };
  expectLayout(true, {30, 0}, {-380, -130});
  // The second call finds the right layout already active and must leave the same positions, so
  // they are set outright, not shifted. Calling by name takes the registry's route to the method;
  // Josl below is called directly.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(game->registry().invoke(layout, "Josp"));
    expectLayout(false, {585, 0}, {-800, -130});
  }
  layout.Josl();
  expectLayout(true, {30, 0}, {-380, -130});
}

// The test scene of the alternative movers and cameras loads, and its two layout buttons work
// when a person clicks them.
TEST(ControlTestScene, LayoutButtonsSwitchSides) {
  test::TestEngine game;
  game->setScreenSize({1280, 720});
  game.load("control_test");
  game.frames(2);
  EXPECT_TRUE(JosLP::Jos);
  // Press and release each get a frame of their own, so the UI handles them as two separate
  // events. The centre is read at click time, from where the button is then.
  auto click = [&](const std::string& path) {
    const Vec2 at = game.find(path).getComponent<RectTransform>()->screenRect().center();
    game->input().pressPointer(at);
    game.frames(1);
    game->input().releasePointer(at);
    game.frames(1);
  };
  click("UI/RightButton");
  EXPECT_FALSE(JosLP::Jos);
  EXPECT_TRUE(game.find("UI/RightHint").activeSelf());
  click("UI/LeftButton");
  EXPECT_TRUE(JosLP::Jos);
  EXPECT_FALSE(game.find("UI/RightHint").activeSelf());
}

TEST(ControlTestScene, DraggingTheTouchStickPushesItsBall) {
  test::TestEngine game;
  game->setScreenSize({1280, 720});
  game.load("control_test");
  game.frames(2);
  Object& ball = game.find("TouchBall");
  auto* stick = game.find("UI/TouchArea/TouchStick").getComponent<SimpleTouchController>();
  const Vec3 before = ball.position();
  const Vec2 at = game.find("UI/TouchArea/TouchStick").getComponent<RectTransform>()->screenRect().center();

  // Drag the stick to the right: its scroll position goes below the middle, which the
  // controller reads as a push towards +x.
  game->input().pressPointer(at);
  game.frames(1);
  EXPECT_TRUE(stick->touchPresent());
  game->input().movePointer(at + Vec2(200, 0));
  game.frames(1);
  // With the 1 - 2v mapping, a value above 0.5 means the scroll position has dropped below 0.25.
  EXPECT_GT(stick->GetTouchPosition().x, 0.5f);
  game.frames(30);
  EXPECT_GT(ball.position().x, before.x + 0.05f);

  game->input().releasePointer(at + Vec2(200, 0));
  game.frames(1);
  EXPECT_FALSE(stick->touchPresent());
  // Exact zeros are expected one frame after the release: the value and the stick's offset are
  // reset at once, not eased back.
  EXPECT_EQ(stick->GetTouchPosition(), Vec2(0));
  EXPECT_EQ(stick->joystickArea->anchoredPosition, Vec2(0));
}

}  // namespace
}  // namespace mz
