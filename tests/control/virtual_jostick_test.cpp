/*
 * Checks that the stick turns a pointer position over its background into a direction on the x and
 * z axes and moves its knob to match. The main tests run with the background in two opposite
 * screen corners, to show that the result does not depend on anchor or pivot. Positions are given
 * as fractions of the background's screen rectangle, which the fixture reads after one frame. Some
 * tests call the handlers directly, another sends pointer input through the engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "control/virtual_jostick.h"
#include "platform/ui/ui.h"
#include "support/test_engine.h"

namespace mz {
namespace {

constexpr float kW = 240, kH = 180;  // not square, so a swapped axis shows
const float kDiag = 1 / std::sqrt(2.0f);

struct Pivot {
  Vec2 corner;  // anchor and pivot of the background: a screen corner
  Vec2 offset;  // its anchored position, inwards from that corner
};

class VirtualJostickTest : public ::testing::TestWithParam<Pivot> {
 protected:
  void SetUp() override {
    const Pivot p = GetParam();
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [{"name": "Canvas",
      "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}, {"type": "RectTransform"}],
      "children": [{"name": "Stick", "components": [
          {"type": "RectTransform", "sizeDelta": [240, 180]}, {"type": "Image", "sprite": "round"},
          {"type": "VirtualJostick"}],
        "children": [{"name": "Knob", "components": [
          {"type": "RectTransform", "sizeDelta": [90, 90]}, {"type": "Image", "sprite": "knob"}]}]}]}]})");
    // Refers to the first component of Stick, so RectTransform has to stay first in the JSON
    // above.
    auto& rect = scene["objects"][0]["children"][0]["components"][0];
    // With both anchors and the pivot on the same corner the size stays 240 by 180 and the offset
    // counts from that corner. For the corner (1, 1) and offset (-60, -60) the area covers x 980
    // to 1220 and y 480 to 660.
    rect["anchorMin"] = rect["anchorMax"] = rect["pivot"] = {p.corner.x, p.corner.y};
    rect["anchoredPosition"] = {p.offset.x, p.offset.y};
    // Equal to the canvas reference resolution, so one canvas unit is one pixel and the expected
    // sizes hold unscaled.
    game->setScreenSize({1280, 720});
    game.loadJson(scene);
    game.frames(1);
    stick = game.find("Canvas/Stick").getComponent<VirtualJostick>();
    knob = game.find("Canvas/Stick/Knob").getComponent<RectTransform>();
    area = game.find("Canvas/Stick").getComponent<RectTransform>()->screenRect();
  }
  // A screen point at a fraction of the background: (0, 0) its bottom-left, (1, 1) its top-right.
  Vec2 at(Vec2 fraction) const { return area.min + fraction * area.size; }
  void expectState(Vec3 direction, Vec2 knobAt) {
    EXPECT_NEAR(glm::length(stick->InputDirection() - direction), 0, 1e-5f)
        << stick->InputDirection().x << ", " << stick->InputDirection().y << ", "
        << stick->InputDirection().z;
    EXPECT_NEAR(glm::length(knob->anchoredPosition - knobAt), 0, 1e-3f)
        << knob->anchoredPosition.x << ", " << knob->anchoredPosition.y;
  }

  test::TestEngine game;
  VirtualJostick* stick = nullptr;
  RectTransform* knob = nullptr;
  Rect area;
};

TEST_P(VirtualJostickTest, PressMapsTheBackgroundOntoTheUnitSquare) {
  ASSERT_NEAR(area.size.x, kW, 1e-3f);
  ASSERT_NEAR(area.size.y, kH, 1e-3f);
  struct Case {
    Vec2 fraction;
    Vec3 direction;
    Vec2 knob;
  };
  // A fraction f becomes 2f - 1 on each axis, is shortened to length 1 if longer, and moves the
  // knob by a third of the size. So (0.75, 0.25) gives (0.5, -0.5), length 0.71, which is kept,
  // and the knob goes to (40, -30). The corner (0, 0) gives (-1, -1), length 1.41, and is cut to
  // -0.71 on each axis.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0, 0, 0}, {0, 0}},
      {{0, 0}, {-kDiag, 0, -kDiag}, {-kW / 3 * kDiag, -kH / 3 * kDiag}},
      {{1, 1}, {kDiag, 0, kDiag}, {kW / 3 * kDiag, kH / 3 * kDiag}},
      {{1, 0.5f}, {1, 0, 0}, {kW / 3, 0}},         // length exactly 1: kept
      {{0.5f, 0.75f}, {0, 0, 0.5f}, {0, kH / 6}},  // inside: not stretched to 1
      {{0.75f, 0.25f}, {0.5f, 0, -0.5f}, {kW / 6, -kH / 6}},
      {{3, 0.5f}, {1, 0, 0}, {kW / 3, 0}},  // far outside: the knob stops at a third
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fraction.x << ", " << c.fraction.y);
    // There is no release between cases, so each press has to replace the previous direction
    // instead of adding to it.
    stick->OnPointerDown(PointerEvent{at(c.fraction)});
    expectState(c.direction, c.knob);
  }
}

TEST_P(VirtualJostickTest, InjectedPressDragAndReleaseSteerThenReset) {
  game->input().pressPointer(at({0.5f, 0.5f}));
  game.frames(1);
  expectState({0, 0, 0}, {0, 0});
  game->input().movePointer(at({0.5f, 1}));
  game.frames(1);
  expectState({0, 0, 1}, {0, kH / 3});
  // Far to the left of the background: the drag goes on outside it, x is cut from -9 to -1, and
  // the earlier upward push is gone.
  game->input().movePointer(at({-4, 0.5f}));
  game.frames(1);
  expectState({-1, 0, 0}, {-kW / 3, 0});
  // This point lies inside the background for the (1, 1) corner and outside it for (0, 0); the
  // stick resets either way.
  game->input().releasePointer({1000, 600});  // anywhere
  game.frames(1);
  expectState({0, 0, 0}, {0, 0});
}

// The suffix looks at corner.x alone. Test names must be unique, so a further pivot sharing an x
// with one of these needs a different naming rule.
INSTANTIATE_TEST_SUITE_P(Corners, VirtualJostickTest,
                         ::testing::Values(Pivot{{0, 0}, {60, 60}}, Pivot{{1, 1}, {-60, -60}}),
                         [](const auto& info) { return info.param.corner.x == 0 ? "Pivot00" : "Pivot11"; });

TEST(VirtualJostickCollapsed, ZeroSizedBackgroundIgnoresPresses) {
  test::TestEngine game;
  game.loadJson(
      R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Stick", "components": [{"type": "RectTransform", "sizeDelta": [0, 0]},
                   {"type": "Image"}, {"type": "VirtualJostick"}],
                  "children": [{"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})");
  game.frames(1);
  auto* stick = game.find("Canvas/Stick").getComponent<VirtualJostick>();
  // Taking the position as a fraction of a zero size would give infinity or NaN, so the exact
  // zeros below show that such a press changes nothing.
  stick->OnPointerDown(PointerEvent{{700, 400}});
  EXPECT_EQ(stick->InputDirection(), Vec3(0));
  EXPECT_EQ(game.find("Canvas/Stick/Knob").getComponent<RectTransform>()->anchoredPosition, Vec2(0));
}

// A variant of the stick overrides the drag handler; a press must reach it through that slot.
class RecordingStick : public VirtualJostick {
 public:
  void OnDrag(const PointerEvent& event) override { dragged.push_back(event.position); }
  std::vector<Vec2> dragged;
};

TEST(VirtualJostickVariant, PressGoesThroughTheOverriddenDrag) {
  // Built without an engine, scene object or knob, which works because the override replaces the
  // code that would need them.
  RecordingStick stick;
  stick.OnPointerDown(PointerEvent{{12, 34}});
  ASSERT_EQ(stick.dragged.size(), 1u);
  EXPECT_EQ(stick.dragged[0], Vec2(12, 34));
}

}  // namespace
}  // namespace mz
