/*
 * Checks how the touch controller turns scroll positions into a stick value and when it tells its
 * listeners. The fixture loads one stick and subscribes listeners that write to a shared log, so a
 * test can compare which events came and in what order. Values count from BeginDrag until EndDrag,
 * so the order of calls matters in each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/simple_touch_controller.h"
#include "platform/ui/ui.h"
#include "support/test_engine.h"

namespace mz {
namespace {

class SimpleTouchControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stick starts at (40, -25), away from the origin, so the return to (0, 0) in EndDrag can
    // be seen.
    game.loadJson(
        R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
      "children": [{"name": "Area", "children": [{"name": "Stick", "components": [
        {"type": "RectTransform", "anchoredPosition": [40, -25]},
        {"type": "SimpleTouchController", "joystickArea": "UI/Area/Stick"}]}]}]}]})");
    game.frames(1);
    touch = game.find("UI/Area/Stick").getComponent<SimpleTouchController>();
    area = game.find("UI/Area/Stick").getComponent<RectTransform>();
    touch->TouchEvent.add(
        [this](Vec2 v) { heard.push_back("a " + std::to_string(v.x) + " " + std::to_string(v.y)); });
    touch->TouchEvent.add([this](Vec2) { heard.push_back("b"); });
    touch->TouchStateEvent.add([this](bool on) { heard.push_back(on ? "on" : "off"); });
  }
  test::TestEngine game;
  SimpleTouchController* touch = nullptr;
  RectTransform* area = nullptr;
  std::vector<std::string> heard;
};

TEST_F(SimpleTouchControllerTest, ValuesCountOnlyBetweenBeginAndEndDrag) {
  touch->OnValueChanged({0, 0});  // before any drag
  EXPECT_EQ(touch->GetTouchPosition(), Vec2(0, 0));
  EXPECT_TRUE(heard.empty());

  touch->BeginDrag();
  // Each axis maps as 1 - 2v: 0.25 gives 0.5 and 1 gives -1.
  touch->OnValueChanged({0.25f, 1});
  EXPECT_EQ(touch->GetTouchPosition(), Vec2(0.5f, -1));
  // The state event from BeginDrag comes first, then the value listeners in the order they were
  // added.
  EXPECT_EQ(heard, (std::vector<std::string>{"on", "a 0.500000 -1.000000", "b"}));

  heard.clear();
  touch->EndDrag();
  EXPECT_EQ(touch->GetTouchPosition(), Vec2(0, 0));
  EXPECT_EQ(area->anchoredPosition, Vec2(0, 0));
  touch->OnValueChanged({0.7f, 0.6f});  // the spring-back after the release
  EXPECT_EQ(touch->GetTouchPosition(), Vec2(0, 0));
  EXPECT_EQ(heard, std::vector<std::string>{"off"});
}

TEST_F(SimpleTouchControllerTest, BoundOperationsAndUnsubscribing) {
  TouchEventList<Vec2> event;
  std::vector<int> order;
  const int first = event.add([&](Vec2) { order.push_back(1); });
  event.add([&](Vec2) { order.push_back(2); });
  event.notify({});
  // Removal goes by the number add returned. The second notify therefore adds just one more 2 to
  // the order.
  event.remove(first);
  event.notify({});
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));

  ASSERT_TRUE(game->registry().invoke(*touch, "BeginDrag"));
  touch->OnValueChanged({0.5f, 0});
  EXPECT_EQ(touch->GetTouchPosition(), Vec2(0, 1));
  ASSERT_TRUE(game->registry().invoke(*touch, "EndDrag"));
  EXPECT_FALSE(touch->touchPresent());
}

}  // namespace
}  // namespace mz
