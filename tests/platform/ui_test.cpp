#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/ui_look.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace mz {
namespace {

using nlohmann::json;

// Records what reaches its object, and offers an operation for buttons to call.
struct UiProbe : Component {
  // The buttons bind their click to the probe on "Game", so pings there counts clicks, while downs
  // and ups count pointer events delivered to the object that carries the probe.
  int pings = 0, downs = 0, ups = 0;
  void Ping() { ++pings; }
  void onPointerDown() override { ++downs; }
  void onPointerUp() override { ++ups; }
};

// Both anchors are the same point, so sizeDelta is the size itself and anchoredPosition is the
// pivot's offset from that point. A stretched rectangle needs its anchorMax changed after the
// load.
json rect(Vec2 position, Vec2 size, Vec2 anchor = Vec2(0.5f), Vec2 pivot = Vec2(0.5f)) {
  return {{"type", "RectTransform"},
          {"anchorMin", {anchor.x, anchor.y}},
          {"anchorMax", {anchor.x, anchor.y}},
          {"pivot", {pivot.x, pivot.y}},
          {"anchoredPosition", {position.x, position.y}},
          {"sizeDelta", {size.x, size.y}}};
}

json element(const std::string& name, json components, json children = json::array()) {
  return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// The 1280x720 reference makes one canvas unit 1.5 pixels at 1920x1080, the factor that recurs in
// the expectations.
json canvas(json children, int sortOrder = 0, const std::string& name = "Canvas") {
  return element(name,
                 {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}, {"sortOrder", sortOrder}},
                  {{"type", "RectTransform"}}},
                 std::move(children));
}

// The component order matters: a test below edits components[3] to reach the Button. The click
// target "Game" is added by the fixture's load.
json probeButton(const std::string& name, Vec2 position, Vec2 size) {
  return element(name, {rect(position, size),
                        {{"type", "Image"}},
                        {{"type", "UiProbe"}},
                        {{"type", "Button"},
                         {"onClick", {{{"target", "Game"}, {"component", "UiProbe"}, {"method", "Ping"}}}}}});
}

class UiTest : public ::testing::Test {
 protected:
  // Registration has to come before a load, because the scenes name both the UiProbe type and its
  // Ping operation.
  void SetUp() override { game->registry().add<UiProbe>("UiProbe").method("Ping", &UiProbe::Ping); }

  // Loads a scene of the given top-level objects plus "Game", the receiver of button clicks.
  void load(json objects, Vec2 screen = {1920, 1080}) {
    // The size is set before the load so that the first frame already lays out for this screen.
    game->setScreenSize(screen);
    objects.push_back(element("Game", {{{"type", "UiProbe"}}}));
    game.loadJson(json{{"objects", std::move(objects)}});
    // One frame lets the systems run before a test reads positions or sends input.
    game.frames(1);
  }
  // A point of a canvas laid out at the screen's centre, in screen pixels.
  Vec2 screenOf(Vec2 canvasPoint) {
    const Vec2 screen = game.engine().screenSize();
    const float scale = screen.y / 720;  // the screens used keep 16:9
    // At 1920x1080 the canvas point (100, 0) becomes (960 + 150, 540) = (1110, 540).
    return screen * 0.5f + canvasPoint * scale;
  }
  UiProbe& probe(const std::string& path) { return *game.find(path).getComponent<UiProbe>(); }
  int clicks() { return probe("Game").pings; }
  // Press and release both arrive before the same frame, so a click here requires the UI to notice
  // a press that is already over.
  void tap(Vec2 at) {
    game->input().pressPointer(at);
    game->input().releasePointer(at);
    game.frames(1);
  }
  // Leaves the pointer down, so that moveTo and release can continue the same gesture over later
  // frames.
  void press(Vec2 at) {
    game->input().pressPointer(at);
    game.frames(1);
  }
  void moveTo(Vec2 at) {
    game->input().movePointer(at);
    game.frames(1);
  }
  void release(Vec2 at) {
    game->input().releasePointer(at);
    game.frames(1);
  }

  test::TempDir noAssets;
  test::TestEngine game{test::engineLayerOnly(noAssets.path)};
};

// The factor is (width / 1280)^(1 - match) * (height / 720)^match. For 2560x720 at match 0.5 the
// ratios 2 and 1 give the square root of 2; for 640x720 at 0.25 they give 0.5^0.75. Match 0 uses
// the width alone and match 1 the height alone, hence 1 and 2 for 1280x1440.
TEST_F(UiTest, CanvasScaleBlendsWidthAndHeightRatiosLogarithmically) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1}, {{1920, 1080}, 0.5f, 1.5f}, {{2560, 720}, 0.5f, std::sqrt(2.0f)},
      {{1280, 1440}, 0, 1},   {{1280, 1440}, 1, 2},       {{640, 720}, 0.25f, std::pow(0.5f, 0.75f)},
  };
  for (const Case& c : cases) {
    load({canvas(json::array())}, c.screen);
    Canvas& cv = *game.find("Canvas").getComponent<Canvas>();
    // The field changes after the load's frame and no other frame runs, so scaleFactor and size
    // have to follow it directly.
    cv.matchWidthOrHeight = c.match;
    EXPECT_FLOAT_EQ(cv.scaleFactor(), c.scale) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    EXPECT_FLOAT_EQ(cv.size().x, c.screen.x / c.scale);
  }
}

// The joystick background anchored at a screen corner, with its pivot in that corner.
struct Corner {
  Vec2 screen;
  // Serves as both anchor and pivot: (0, 0) is the bottom-left corner of the screen, (1, 1) the
  // top-right.
  Vec2 pivot;
};

class LocalPointTest : public UiTest, public ::testing::WithParamInterface<Corner> {};

TEST_P(LocalPointTest, RunsOverTheRectangleFromItsPivot) {
  const Corner c = GetParam();
  constexpr float w = 240, h = 180;
  // The factor 1 - 2 * pivot is +1 at pivot 0 and -1 at pivot 1, which turns the offset into (40,
  // 30) or (-40, -30).
  const Vec2 inset = (1.0f - 2.0f * c.pivot) * Vec2(40, 30);  // inwards from the corner
  load({canvas({element("Stick", {rect(inset, {w, h}, c.pivot, c.pivot), {{"type", "Image"}}})})}, c.screen);
  const RectTransform& stick = *game.find("Canvas/Stick").getComponent<RectTransform>();
  // Height alone gives the scale, 1.5 or 0.75 here. At pivot (1, 1) on the larger screen the
  // bottom-left corner comes to 1920 - (40 + 240) * 1.5 = 1500 across and 1080 - (30 + 180) * 1.5
  // = 765 up.
  const float scale = c.screen.y / 720;
  // The background's bottom-left corner on the screen, worked out from the corner it sits in.
  const Vec2 bottomLeft = c.pivot * c.screen + (inset - c.pivot * Vec2(w, h)) * scale;
  // Local points are measured from the pivot, so this offset is subtracted from a point measured
  // from the bottom-left: at pivot (1, 1) the centre (120, 90) becomes (-120, -90).
  const Vec2 pivotLocal = c.pivot * Vec2(w, h);
  struct Case {
    const char* where;
    Vec2 fraction;
  };
  const Case cases[] = {{"centre", {0.5f, 0.5f}},
                        {"bottom-left", {0, 0}},
                        {"top-right", {1, 1}},
                        {"right edge middle", {1, 0.5f}},
                        {"top-left", {0, 1}}};
  for (const Case& k : cases) {
    // A far-off start value makes the comparisons fail if the call reports success without writing
    // the point.
    Vec2 local{-1e9f};
    ASSERT_TRUE(screenPointToLocalPointInRectangle(stick, bottomLeft + k.fraction * Vec2(w, h) * scale,
                                                   nullptr, local));
    const Vec2 expected = k.fraction * Vec2(w, h) - pivotLocal;
    EXPECT_FLOAT_EQ(local.x, expected.x) << k.where;
    EXPECT_FLOAT_EQ(local.y, expected.y) << k.where;
  }
  // The figures the joystick reads: pivot (0, 0) from (0, 0) to (w, h), pivot (1, 1) from (-w, -h).
  EXPECT_EQ(stick.layoutSize(), Vec2(w, h));
  EXPECT_EQ(stick.rect().min, -pivotLocal);
}

INSTANTIATE_TEST_SUITE_P(Corners, LocalPointTest,
                         ::testing::Values(Corner{{1920, 1080}, {0, 0}}, Corner{{1920, 1080}, {1, 1}},
                                           Corner{{960, 540}, {0, 0}}, Corner{{960, 540}, {1, 1}}));

TEST_F(UiTest, RectanglesFollowAnchorsPivotAndScale) {
  load({canvas({element("Bar", {rect({0, -20}, {-100, 40}, {0, 1}, {0.5f, 1})},
                        {element("Icon", {rect({10, 0}, {20, 20}, {0, 0.5f}, {0, 0.5f})})})})});
  // Stretched across the top, 50 in from each side: anchorMin (0, 1) to anchorMax (1, 1).
  RectTransform& bar = *game.find("Canvas/Bar").getComponent<RectTransform>();
  // With the anchors apart, sizeDelta is added to the distance between them: the width becomes
  // 1280 - 100 = 1180. The height anchors still coincide, so it stays 40.
  bar.anchorMax = {1, 1};
  EXPECT_EQ(bar.layoutSize(), Vec2(1180, 40));
  // The rectangle is relative to the pivot (0.5, 1): half of 1180 lies to its left and the whole
  // height below it.
  EXPECT_EQ(bar.rect().min, Vec2(-590, -40));
  const Rect onScreen = bar.screenRect();
  EXPECT_FLOAT_EQ(onScreen.min.x, 50 * 1.5f);
  EXPECT_FLOAT_EQ(onScreen.max().y, 1080 - 20 * 1.5f);
  // Setting the size solves for sizeDelta against the stretched anchors: 1000 - 1280 = -280
  // across, and plain 60 in height.
  bar.setLayoutSize({1000, 60});
  EXPECT_EQ(bar.sizeDelta, Vec2(-280, 60));
  EXPECT_EQ(bar.layoutSize(), Vec2(1000, 60));
  // Scaling the bar scales its children about the bar's pivot.
  game.find("Canvas/Bar").setLocalScale({2, 2, 1});
  // The bar now runs from -500 to 500 and from -60 to 0 about its pivot, so the icon's left edge
  // is at -490 and its centre at -30 before the scale of 2 and the 1.5 pixels per unit apply.
  const Rect icon = game.find("Canvas/Bar/Icon").getComponent<RectTransform>()->screenRect();
  const Vec2 barPivot = {960, 1080 - 20 * 1.5f};
  EXPECT_FLOAT_EQ(icon.min.x, barPivot.x + (-500 + 10) * 1.5f * 2);
  EXPECT_FLOAT_EQ(icon.size.x, 20 * 1.5f * 2);
  EXPECT_FLOAT_EQ(icon.center().y, barPivot.y - 30 * 1.5f * 2);
}

TEST_F(UiTest, ButtonReleasedOverItCallsTheBoundOperation) {
  load({canvas({probeButton("Play", {100, 0}, {200, 80})})});
  Object& button = game.find("Canvas/Play");
  press(screenOf({100, 0}));
  EXPECT_EQ(probe("Canvas/Play").downs, 1);
  EXPECT_FLOAT_EQ(button.localScale().x, 0.95f);  // press feedback while held
  EXPECT_EQ(clicks(), 0);
  // Still inside the button, which covers x 0 to 200 and y -40 to 40, so moving between press and
  // release does not cost the click.
  release(screenOf({150, 30}));
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(probe("Canvas/Play").ups, 1);
  EXPECT_EQ(button.localScale(), Vec3(1));

  tap(screenOf({100, 0}));  // down and up within one frame
  EXPECT_EQ(clicks(), 2);

  press(screenOf({100, 0}));  // released away from it: no click
  release(screenOf({-300, 0}));
  EXPECT_EQ(clicks(), 2);
  // Three releases so far, including the one off the button: the up event arrives even when no
  // click follows.
  EXPECT_EQ(probe("Canvas/Play").ups, 3);

  button.getComponent<Button>()->interactable = false;
  tap(screenOf({100, 0}));
  EXPECT_EQ(clicks(), 2);
}

TEST_F(UiTest, PressOnAnIconGoesToTheControlItDecorates) {
  registerSprite("icon", SpriteShape::Star);
  json button = probeButton("Play", {0, 0}, {200, 100});
  button["children"] = {element("Icon", {rect({0, 0}, {60, 60}), {{"type", "Image"}, {"sprite", "icon"}}})};
  load({canvas({button})});
  EXPECT_EQ(game.scene().system<UiSystem>()->elementAt(screenOf({0, 0}))->name(), "Icon");
  tap(screenOf({0, 0}));
  EXPECT_EQ(probe("Canvas/Play").downs, 1);
  EXPECT_EQ(probe("Canvas/Play").ups, 1);
  EXPECT_EQ(clicks(), 1);
}

// Operation names are resolved while the scene loads rather than at the first click, and the error
// carries the object path, the field and the wrong name.
TEST_F(UiTest, BindingToAMissingOperationFailsTheLoadNamingIt) {
  json bad = probeButton("Play", {0, 0}, {100, 100});
  // Index 3 is the Button in the component list that probeButton builds.
  bad["components"][3]["onClick"][0]["method"] = "Pong";
  try {
    load({canvas({bad})});
    FAIL() << "the scene loaded";
  } catch (const SceneError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Canvas/Play"), std::string::npos) << what;
    EXPECT_NE(what.find("onClick"), std::string::npos) << what;
    EXPECT_NE(what.find("Pong"), std::string::npos) << what;
  }
}

// Later siblings lie over earlier ones and children over their parent, while inactive objects,
// images with raycastTarget off and the text are passed over.
TEST_F(UiTest, TopmostElementTakesThePress) {
  json lowCanvas = canvas(
      {element("Panel", {rect({0, 0}, {600, 400}), {{"type", "Image"}}},
               {element("Back", {rect({-100, 0}, {200, 200}), {{"type", "Image"}}}),
                element("Front", {rect({0, 0}, {200, 200}), {{"type", "Image"}}}),
                element("Hidden", {rect({0, 0}, {400, 300}), {{"type", "Image"}}}),
                element("Glass", {rect({0, 0}, {600, 400}), {{"type", "Image"}, {"raycastTarget", false}}}),
                element("Label", {rect({0, 0}, {600, 400}), {{"type", "Text"}, {"text", "hi"}}})})},
      0, "Low");
  // Child 2 of the panel is "Hidden"; the index depends on the order of the list above.
  lowCanvas["children"][0]["children"][2]["active"] = false;
  // Listed first but sorted above the other canvas.
  json highCanvas = canvas({element("Popup", {rect({250, 0}, {100, 100}), {{"type", "Image"}}})}, 5, "High");
  load({highCanvas, lowCanvas});
  const UiSystem& ui = *game.scene().system<UiSystem>();
  struct Case {
    Vec2 canvasPoint;
    const char* hit;
  };
  // Glass and Label cover the whole panel and come last, so if either took hits, the first three
  // points would all return it. The fourth point lies on the panel as well as the popup, so there
  // the sort order decides.
  const Case cases[] = {
      {{-150, 0}, "Back"},    // only Back
      {{-50, 0}, "Front"},    // both: the later sibling is on top
      {{150, 150}, "Panel"},  // children miss, the parent takes it; the glass, label and hidden panel do not
      {{250, 0}, "Popup"},    // the canvas of the higher sort order wins
      {{400, 0}, nullptr},
  };
  for (const Case& c : cases) {
    Object* hit = ui.elementAt(screenOf(c.canvasPoint));
    EXPECT_EQ(hit ? hit->name() : "none", c.hit ? c.hit : "none")
        << c.canvasPoint.x << ", " << c.canvasPoint.y;
  }
}

// A 200 x 100 target at the centre of a 1280 x 720 screen covers pixels 540 … 740 across and
// 310 … 410 up, its edges included: a press a pixel further out misses.
TEST_F(UiTest, APressHitsATargetUpToEachOfItsEdgesAndNoFurther) {
  load({canvas({element("Target", {rect({0, 0}, {200, 100}), {{"type", "Image"}}})})}, {1280, 720});
  const UiSystem& ui = *game.scene().system<UiSystem>();
  const struct {
    Vec2 at;
    bool hit;
  } cases[] = {
      {{540, 360}, true},  {{539, 360}, false},  // left edge
      {{740, 360}, true},  {{741, 360}, false},  // right edge
      {{640, 310}, true},  {{640, 309}, false},  // bottom edge
      {{640, 410}, true},  {{640, 411}, false},  // top edge
      {{540, 310}, true},  {{740, 410}, true},   // corners
      {{539, 309}, false}, {{741, 411}, false},
  };
  for (const auto& c : cases) {
    Object* hit = ui.elementAt(c.at);
    EXPECT_EQ(hit != nullptr, c.hit) << c.at.x << ", " << c.at.y;
  }
}

TEST_F(UiTest, ReleaseReachesThePressedObjectWhereverThePointerWent) {
  load({canvas({probeButton("A", {-200, 0}, {200, 100}), probeButton("B", {200, 0}, {200, 100})})});
  press(screenOf({-200, 0}));
  // This point lies in the gap between A, which ends at x -100, and B, which starts at 100. The
  // pointer thus leaves A, crosses empty canvas and is released over B, which must see neither
  // event.
  moveTo(screenOf({0, 50}));
  moveTo(screenOf({200, 0}));
  release(screenOf({200, 0}));
  EXPECT_EQ(probe("Canvas/A").downs, 1);
  EXPECT_EQ(probe("Canvas/A").ups, 1);
  EXPECT_EQ(probe("Canvas/B").downs + probe("Canvas/B").ups, 0);
  EXPECT_EQ(clicks(), 0);
  EXPECT_EQ(game.find("Canvas/A").localScale(), Vec3(1));
}

// The press is still held when its object goes, so the later release has no receiver: it must not
// click, and the system must not keep a pressed object.
TEST_F(UiTest, PressedObjectDestroyedMeanwhileEndsThePressQuietly) {
  load({canvas({probeButton("A", {0, 0}, {200, 100})})});
  press(screenOf({0, 0}));
  game.scene().destroy(game.find("Canvas/A"));
  game.frames(1);
  release(screenOf({0, 0}));
  EXPECT_EQ(clicks(), 0);
  EXPECT_EQ(game.scene().system<UiSystem>()->pressed(), nullptr);
  tap(screenOf({0, 0}));  // the system takes new presses
  EXPECT_EQ(game.scene().system<UiSystem>()->pressed(), nullptr);
}

// The only image fills the canvas from x -640 to -440 in the bottom-left corner. The presses below
// miss it and fall through to the collider under the pointer.
TEST_F(UiTest, PressOverAColliderReachesItsObjectAndTheReleaseTheSame) {
  if (!game->registry().find("BoxCollider")) GTEST_SKIP() << "3D physics not registered yet";
  load({element("Camera", {{{"type", "Camera"}}}),
        {{"name", "Cube"},
         {"position", {0, 0, 5}},
         {"components", {{{"type", "BoxCollider"}}, {{"type", "UiProbe"}}}}},
        canvas({element("Corner", {rect({-540, -260}, {200, 200}), {{"type", "Image"}}})})});
  game.find("Camera").setTag("MainCamera");
  UiProbe& cube = probe("Cube");
  press(screenOf({0, 0}));  // the screen's centre looks along +z at the cube
  // The pointer leaves the cube while held; as with UI elements, the release still belongs to the
  // object that took the press.
  moveTo(screenOf({500, 300}));
  EXPECT_EQ(cube.downs, 1);
  EXPECT_EQ(cube.ups, 0);
  release(screenOf({500, 300}));
  EXPECT_EQ(cube.ups, 1);
  tap(screenOf({500, 0}));  // beside the cube
  EXPECT_EQ(cube.downs, 1);
}

// Positions add up from the left: A at the padding 10, B at 10 + 100 + 20 = 130, C at 130 + 80 +
// 20 = 230. The inactive "Gone" takes neither width nor spacing.
TEST_F(UiTest, HorizontalLayoutPlacesShownChildrenWithSpacing) {
  json row = element(
      "Row",
      {rect({0, 0}, {1000, 100}), {{"type", "HorizontalLayoutGroup"}, {"spacing", 20}, {"paddingLeft", 10}}},
      {element("A", {rect({300, 70}, {100, 50})}), element("Gone", {rect({0, 0}, {50, 50})}),
       element("B", {rect({0, 0}, {80, 50})}), element("C", {rect({-90, 5}, {60, 50})})});
  row["children"][1]["active"] = false;
  load({canvas({row})});
  const float rowLeft = screenOf({-500, 0}).x;
  struct Case {
    const char* path;
    float x;
  };
  for (const Case& c : {Case{"Canvas/Row/A", 10}, Case{"Canvas/Row/B", 130}, Case{"Canvas/Row/C", 230}}) {
    RectTransform& rt = *game.find(c.path).getComponent<RectTransform>();
    // The authored offsets such as (300, 70) are overwritten. Both this value and the left edge on
    // the screen equal the same distance, so anchor and pivot must end up at the row's left
    // although rect() had centred them.
    EXPECT_EQ(rt.anchoredPosition, Vec2(c.x, 0)) << c.path;
    EXPECT_FLOAT_EQ(rt.screenRect().min.x, rowLeft + c.x * 1.5f) << c.path;
    EXPECT_FLOAT_EQ(rt.screenRect().center().y, 540) << c.path;
  }
}

// The value is the offset from the pad's centre (100, 50) divided by its half size (100, 50), cut
// to length 1. The pad's corner (200, 100) gives (1, 1), shortened to (0.707, 0.707), and a
// pointer far above gives (0, 1).
TEST_F(UiTest, OnScreenStickReportsThePointerWithinItsHalfSize) {
  load({canvas({element(
      "Pad",
      {rect({0, 0}, {200, 100}, {0, 0}, {0, 0}), {{"type", "Image"}}, {{"type", "OnScreenStick"}}})})});
  const OnScreenStick& pad = *game.find("Canvas/Pad").getComponent<OnScreenStick>();
  // The pad sits at the canvas's bottom-left corner, which is the screen's origin, so scaling
  // alone converts its points to pixels.
  const float s = 1.5f;
  const float d = 1 / std::sqrt(2.0f);
  press(Vec2(100, 50) * s);
  EXPECT_EQ(Vec2(pad.horizontal(), pad.vertical()), Vec2(0, 0));
  struct Case {
    Vec2 canvasPoint;
    Vec2 value;
  };
  for (const Case& c : {Case{{200, 50}, {1, 0}}, Case{{150, 75}, {0.5f, 0.5f}}, Case{{200, 100}, {d, d}},
                        Case{{100, 1000}, {0, 1}}}) {
    moveTo(c.canvasPoint * s);
    EXPECT_NEAR(pad.horizontal(), c.value.x, 1e-5f) << c.canvasPoint.x << ", " << c.canvasPoint.y;
    EXPECT_NEAR(pad.vertical(), c.value.y, 1e-5f) << c.canvasPoint.x << ", " << c.canvasPoint.y;
  }
  release(Vec2(500, 500));
  EXPECT_EQ(Vec2(pad.horizontal(), pad.vertical()), Vec2(0, 0));
}

// A list in a 400 x 300 strip that scrolls up and down, its box hung from the strip's top with a
// button at its top: a box taller than the strip scrolls within bounds; one that fits stays
// where its layout puts it, and a drag on its button is still a click.
TEST_F(UiTest, AVerticalStripScrollsATallListAndLeavesOneThatFits) {
  struct Case {
    float boxHeight;
    float dragUp;  // canvas units
    float wheel;   // steps (negative: towards the end)
    float y;       // the box's anchored y after the drag and after the wheel
    float yAfterWheel;
    int clicks;  // of the button under the drag's start
  };
  for (const Case& c :
       {Case{900, 200, -2, 200, 440, 0}, Case{900, 5000, 3, 600, 240, 0}, Case{900, -300, 1, 0, 0, 0},
        Case{900, 20, 0, 20, 20, 0}, Case{200, 20, -2, 0, 0, 1}}) {
    SCOPED_TRACE(c.boxHeight);
    json topButton = probeButton("Top", {0, -50}, {300, 80});
    topButton["components"][0] = rect({0, -50}, {300, 80}, {0.5f, 1});
    load({canvas({element(
        "Strip",
        {rect({0, 0}, {400, 300}),
         {{"type", "Image"}},
         {{"type", "ScrollRect"}, {"content", "Canvas/Strip/Box"}, {"vertical", true}}},
        {element("Box", {rect({0, 0}, {380, c.boxHeight}, {0.5f, 1}, {0.5f, 1}), {{"type", "Image"}}},
                 {topButton})})})});
    const Vec2 onTop{0, 150 - 50};
    auto y = [&] { return game.find("Canvas/Strip/Box").getComponent<RectTransform>()->anchoredPosition.y; };
    press(screenOf(onTop));
    moveTo(screenOf(onTop + Vec2(0, c.dragUp / 2)));
    moveTo(screenOf(onTop + Vec2(0, c.dragUp)));
    game.frames(60);  // held still: no flick carries on after the release
    release(screenOf(onTop + Vec2(0, c.dragUp)));
    game.frames(1);
    EXPECT_FLOAT_EQ(y(), c.y);
    EXPECT_EQ(clicks(), c.clicks);
    game->input().movePointer(screenOf({0, 0}));
    game->input().scroll(c.wheel);
    game.frames(1);
    EXPECT_FLOAT_EQ(y(), c.yAfterWheel);
  }
}

// A 400-wide strip over content 4000 wide: the content's anchored x runs from -3600 to 0.
class StripTest : public UiTest {
 protected:
  // The base set-up must run first, since the buttons loaded here use UiProbe. Content is anchored
  // and pivoted at the strip's left edge, so its anchored x is the offset between the two left
  // edges. The buttons share one position until the layout spreads them 120 units apart.
  void SetUp() override {
    UiTest::SetUp();
    json buttons = json::array();
    for (int i = 0; i < 5; ++i) buttons.push_back(probeButton("B" + std::to_string(i), {0, 0}, {100, 80}));
    load({canvas({element("Strip",
                          {rect({0, 0}, {400, 100}),
                           {{"type", "Image"}},
                           {{"type", "ScrollRect"}, {"content", "Canvas/Strip/Content"}, {"wheelStep", 120}}},
                          {element("Content",
                                   {rect({-3000, 0}, {4000, 100}, {0, 0.5f}, {0, 0.5f}),
                                    {{"type", "HorizontalLayoutGroup"}, {"spacing", 20}}},
                                   buttons)})})});
  }
  float x() { return game.find("Canvas/Strip/Content").getComponent<RectTransform>()->anchoredPosition.x; }
  void setX(float v) {
    game.find("Canvas/Strip/Content").getComponent<RectTransform>()->anchoredPosition.x = v;
  }
  ScrollRect& strip() { return *game.find("Canvas/Strip").getComponent<ScrollRect>(); }
  // Drags from the strip's centre by `dx` canvas units over `frames` frames.
  void drag(float dx, int frames = 1, Vec2 from = {0, 0}) {
    // The pointer stays down at the end, so the caller decides where and when to release. A drag
    // of 300 over 5 frames moves 60 units a frame, which gives the flick its speed.
    press(screenOf(from));
    for (int i = 1; i <= frames; ++i) moveTo(screenOf(from + Vec2(dx * i / frames, 0)));
  }
};

// -3000 lies within the bounds, so idle frames must neither snap the content to an edge nor drift
// it.
TEST_F(StripTest, KeepsThePositionTheSceneStartsWith) {
  game.frames(10);
  EXPECT_FLOAT_EQ(x(), -3000);
}

TEST_F(StripTest, DragMovesTheContentInCanvasUnitsWithinBounds) {
  drag(200);
  EXPECT_FLOAT_EQ(x(), -2800);
  moveTo(screenOf({-5000, 0}));
  EXPECT_FLOAT_EQ(x(), -3600);  // the content's right edge stays at the strip's right edge
  release(screenOf({-5000, 0}));
  drag(5000);
  EXPECT_FLOAT_EQ(x(), 0);  // its left edge stays at the strip's left edge
  release(screenOf({5000, 0}));
  // The extra frames check that motion carried on after the release does not push the content past
  // its edge either.
  game.frames(30);
  EXPECT_FLOAT_EQ(x(), 0);
}

// One wheel unit moves 120: -2 takes -3000 to -3240, -5 would reach -3840 and stops at -3600, and
// +1 returns to -3480.
TEST_F(StripTest, WheelStepsOverThePointerScroll) {
  game->input().movePointer(screenOf({0, 0}));
  game->input().scroll(-2);
  game.frames(1);
  EXPECT_FLOAT_EQ(x(), -3240);
  game->input().scroll(-5);
  game.frames(1);
  EXPECT_FLOAT_EQ(x(), -3600);
  game->input().scroll(1);
  game.frames(1);
  EXPECT_FLOAT_EQ(x(), -3480);
  game->input().movePointer(screenOf({0, 300}));  // off the strip
  game->input().scroll(1);
  game.frames(1);
  EXPECT_FLOAT_EQ(x(), -3480);
}

TEST_F(StripTest, FlickCarriesOnAfterReleaseAndComesToRest) {
  // Starting in mid-range leaves room to coast, so that friction and not the edge at 0 brings the
  // content to rest.
  setX(-2000);
  drag(300, 5);
  EXPECT_FLOAT_EQ(x(), -1700);
  release(screenOf({300, 0}));
  const float atRelease = x();
  EXPECT_GT(strip().velocity(), 0);
  float last = atRelease;
  int moving = 0;
  // The cap of 600 frames turns a strip that does not stop into a failure instead of an endless
  // loop.
  for (int i = 0; i < 600 && strip().velocity() != 0; ++i, ++moving) {
    game.frames(1);
    EXPECT_GE(x(), last);
    last = x();
  }
  EXPECT_EQ(strip().velocity(), 0);
  EXPECT_GT(x(), atRelease + 100);
  EXPECT_LT(x(), 0);
  EXPECT_LT(moving, 600);
  // A drag that pauses before its release does not carry on.
  drag(300, 5);
  // Holding still for 60 frames lets the speed built up by the drag die away before the release.
  game.frames(60);
  const float held = x();
  release(screenOf({300, 0}));
  game.frames(30);
  EXPECT_NEAR(x(), held, 1);
}

TEST_F(StripTest, DragStartedOnAButtonScrollsInsteadOfClicking) {
  setX(0);
  game.frames(1);  // the layout puts B0 at the strip's left: canvas x -200 … -100
  const Vec2 onB0{-150, 0};
  tap(screenOf(onB0));
  EXPECT_EQ(clicks(), 1);
  drag(-5, 1, onB0);  // under the drag threshold: still a click
  release(screenOf(onB0 + Vec2(-5, 0)));
  EXPECT_EQ(clicks(), 2);
  EXPECT_FLOAT_EQ(x(), 0);
  // Past the threshold the strip takes over the gesture: the click count stays at 2, yet the
  // button still gets its up event, the third.
  drag(-100, 2, onB0);
  release(screenOf(onB0 + Vec2(-100, 0)));
  EXPECT_EQ(clicks(), 2);
  // Looser than the full -100, so the test does not fix how much of the drag is used up before
  // scrolling starts.
  EXPECT_LT(x(), -40);
  EXPECT_EQ(probe("Canvas/Strip/Content/B0").ups, 3);
}

}  // namespace
}  // namespace mz
