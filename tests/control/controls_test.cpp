/*
 * Checks the path from a physical key or pad button to what the game does with it. The first tests
 * cover names and a bare Input, whose state advances when beginFrame is called. The fixture tests
 * then cover Controls, the table that binds actions to keys and pad buttons, as seen through the
 * steering axes and the camera's turn. That table is shared by all tests in the process, so the
 * fixture restores its defaults after each one.
 */
#include <gtest/gtest.h>

#include <map>

#include "control/cameramotor.h"
#include "control/controls.h"
#include "support/test_engine.h"

namespace mz {
namespace {

TEST(KeyNames, EveryKeyAndPadButtonHasAUniqueNameThatReadsBack) {
  std::map<std::string, int> seen;
  // Walks the enum by number, so Count has to stay last and the values have to run from 0 without
  // gaps.
  for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
    const Key k = static_cast<Key>(i);
    ASSERT_STRNE(keyName(k), "");
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
    EXPECT_TRUE(seen.emplace(keyName(k), i).second) << keyName(k);
  }
  for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) {
    const PadButton b = static_cast<PadButton>(i);
    // Reading back also proves the names unique: two buttons with one name could not both return
    // themselves.
    EXPECT_EQ(padButtonFromName(padButtonName(b)), b) << padButtonName(b);
  }
  EXPECT_STREQ(keyName(Key::F1), "F1");
  EXPECT_STREQ(keyName(Key::Left), "Left");
  EXPECT_EQ(keyFromName("w"), std::nullopt);  // names are exact
  EXPECT_EQ(keyFromName(""), std::nullopt);
  EXPECT_EQ(padButtonFromName("Select"), std::nullopt);
}

TEST(InputPad, ButtonsGoDownHoldAndComeUpLikeKeys) {
  Input in;
  in.pressPad(PadButton::Start);
  in.beginFrame();
  EXPECT_TRUE(in.padDown(PadButton::Start));
  EXPECT_TRUE(in.pad(PadButton::Start));
  in.beginFrame();
  EXPECT_FALSE(in.padDown(PadButton::Start));
  EXPECT_TRUE(in.pad(PadButton::Start));
  in.releasePad(PadButton::Start);
  in.beginFrame();
  EXPECT_TRUE(in.padUp(PadButton::Start));
  EXPECT_FALSE(in.pad(PadButton::Start));
  // Count is not a button, and asking for it must give false.
  EXPECT_FALSE(in.pad(PadButton::Count));
}

TEST(InputAxes, ReadTheirKeysFromTheTable) {
  Input in;
  in.pressKey(Key::Left);
  in.beginFrame();
  EXPECT_EQ(in.axis("Horizontal"), -1);  // the engine's own default
  in.setAxisKeys(Input::kHorizontal, {Key::J}, {Key::L});
  // Left is still held, yet the axis reads 0 at once: new axis keys count without another
  // beginFrame.
  EXPECT_EQ(in.axis("Horizontal"), 0);
  in.pressKey(Key::L);
  in.beginFrame();
  EXPECT_EQ(in.axis("Horizontal"), 1);
  in.setAxisPads(Input::kVertical, {PadButton::DpadDown}, {PadButton::DpadUp});
  in.pressPad(PadButton::DpadDown);
  in.beginFrame();
  EXPECT_EQ(in.axis("Vertical"), -1);
  in.setGamepadAxis(Input::kVertical, 0.5f);  // only a larger deflection wins over buttons
  in.beginFrame();
  // The stick's 0.5 is smaller than the button's 1, so the axis stays at -1.
  EXPECT_EQ(in.axis("Vertical"), -1);
}

class ControlsTest : public ::testing::Test {
 protected:
  // Without this, a binding changed by one test would carry over into the next.
  void TearDown() override { Controls::resetToDefaults(); }
  test::TestEngine game;
};

TEST_F(ControlsTest, NoDefaultKeyOrPadButtonDoesTwoThings) {
  std::map<Key, Action> keys;
  std::map<PadButton, Action> pads;
  for (int i = 0; i < static_cast<int>(Action::Count); ++i) {
    const Action a = static_cast<Action>(i);
    EXPECT_STRNE(Controls::name(a), "");
    // An action may have several keys, but emplace fails when a key is already in the map, which
    // is how a second use shows up.
    for (Key k : Controls::binding(a).keys)
      EXPECT_TRUE(keys.emplace(k, a).second) << keyName(k) << " is bound twice";
    for (PadButton b : Controls::binding(a).pads)
      EXPECT_TRUE(pads.emplace(b, a).second) << padButtonName(b) << " is bound twice";
  }
  EXPECT_EQ(keys.at(Key::Left), Action::TurnViewLeft);
  EXPECT_EQ(keys.at(Key::K), Action::Damage);
  EXPECT_EQ(pads.at(PadButton::RightShoulder), Action::TurnViewRight);
}

TEST_F(ControlsTest, SteeringAxesFollowTheBindings) {
  struct Case {
    Key key;
    Vec2 axes;  // Horizontal, Vertical
  };
  // Left and Right must give 0 here, although a bare Input steers with Left, because the bindings
  // give those keys to the view turn.
  const Case cases[] = {{Key::A, {-1, 0}}, {Key::D, {1, 0}},     {Key::W, {0, 1}},    {Key::Up, {0, 1}},
                        {Key::S, {0, -1}}, {Key::Down, {0, -1}}, {Key::Left, {0, 0}}, {Key::Right, {0, 0}}};
  Input& in = game->input();
  for (const Case& c : cases) {
    SCOPED_TRACE(keyName(c.key));
    in.pressKey(c.key);
    in.beginFrame();
    EXPECT_EQ(in.axis("Horizontal"), c.axes.x);
    EXPECT_EQ(in.axis("Vertical"), c.axes.y);
    // Let go before the next case, or a held A would still count when D is tested.
    in.releaseKey(c.key);
    in.beginFrame();
  }
  Controls::setBinding(Action::SteerLeft, {{Key::J}, {}});
  // Hands the changed binding to this input's axes before they are read.
  Controls::apply(in);
  in.pressKey(Key::A);
  in.beginFrame();
  EXPECT_EQ(in.axis("Horizontal"), 0);
  in.pressKey(Key::J);
  in.beginFrame();
  // A is still held from the check above and adds nothing, so the -1 comes from J alone.
  EXPECT_EQ(in.axis("Horizontal"), -1);
}

TEST_F(ControlsTest, ARebindingReachesTheViewTurn) {
  game.loadJson(R"({"objects": [
    {"name": "Ball", "position": [0, 0.5, 0]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3.5, -5],
     "components": [{"type": "Cameramotor", "lookAt": "Ball"}]}]})");
  game.frames(1);
  auto* motor = game.find("Main Camera").getComponent<Cameramotor>();
  const Vec3 start = motor->offset();
  // Replaces the keys and the pad buttons together. The motor follows the new binding with no call
  // to apply: the old Left key leaves the offset untouched, and X then turns the view from {0, -5}
  // to {-5, 0}.
  Controls::setBinding(Action::TurnViewLeft, {{Key::J}, {PadButton::X}});
  game->input().pressKey(Key::Left);
  game.frames(1);
  EXPECT_EQ(motor->offset(), start);
  game->input().pressPad(PadButton::X);
  game.frames(1);
  EXPECT_NEAR(motor->offset().x, -5, 1e-4f);
}

}  // namespace
}  // namespace mz
