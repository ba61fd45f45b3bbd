// What the renderer must put on screen, checked on offscreen frames by sampling pixels where
// things project: an object is drawn where it should be when hiding it changes those pixels.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen, EGL on llvmpipe in CI).

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>

#include "content/content.h"
#include "control/controls_panel.h"
#include "level/level_flags.h"
#include "level/maze_code.h"
#include "maze/hint_path.h"
#include "maze/hint_renderer.h"
#include "maze/maze_map.h"
#include "maze/maze_spawner.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/camera.h"
#include "platform/physics/physics.h"
#include "platform/render/map_view.h"
#include "platform/render/particle_looks.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_meshes.h"
#include "platform/render/renderer_textures.h"
#include "platform/render/screenshot.h"
#include "platform/render/ui_look.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_runs.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "rules/ghost_path.h"
#include "support/test_engine.h"

// Mesa's llvmpipe keeps JIT allocations to the end of the process, and LeakSanitizer cannot
// unwind through its code to tell them apart: leak checks of this program would only report
// the driver. (Leaks of our own code are checked by every other test program.)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace mz {
namespace {

WindowOptions offscreenWindow() {
  WindowOptions o;
  o.offscreen = true;
  return o;
}

float difference(glm::u8vec4 a, glm::u8vec4 b) {
  return (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / (3 * 255.0f);
}

// Sample points over the inner part of a rectangle (corners of rounded sprites left out).
std::vector<glm::ivec2> samplePoints(Rect r, float inset = 0.2f) {
  std::vector<glm::ivec2> points;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 5; ++j) {
      const Vec2 f{inset + (1 - 2 * inset) * i / 6.0f, inset + (1 - 2 * inset) * j / 4.0f};
      points.emplace_back(glm::ivec2(r.min + f * r.size));
    }
  return points;
}

// Controls: shown images that take presses (buttons, level cards, play).
void collectControls(Object& o, std::vector<Object*>& out) {
  if (!o.activeSelf()) return;
  bool pressable = false;
  for (const auto& c : o.components())
    pressable |= c->handlesUiPointer() && !dynamic_cast<const ScrollRect*>(c.get());
  if (pressable && o.getComponent<Image>()) out.push_back(&o);
  for (const auto& child : o.children()) collectControls(*child, out);
}

class RenderTest : public ::testing::Test {
 protected:
  explicit RenderTest(const WindowOptions& options = offscreenWindow())
      : window(options), renderer(game->assets().dir() / "shaders") {
    game->setScreenSize(window.drawableSize());
  }
  ~RenderTest() override { LevelFlags::reset(); }

  Vec2 screen() const { return window.drawableSize(); }
  FrameImage frame() {
    renderer.draw(game.scene(), screen(), 1.0f / 60.0f);
    return readFrame(screen());
  }
  // The share of sample points in `r` that change when `object` is hidden.
  float shareDrawnBy(Object& object, Rect r) {
    const FrameImage shown = frame();
    object.setActive(false);
    const FrameImage hidden = frame();
    object.setActive(true);
    int changed = 0;
    const auto points = samplePoints(r);
    for (auto p : points) changed += difference(shown.at(p.x, p.y), hidden.at(p.x, p.y)) > 0.04f;
    return static_cast<float>(changed) / points.size();
  }
  // The pixels of `r` that change when `object` is hidden: for thin things like text.
  int pixelsDrawnBy(Object& object, Rect r) {
    const FrameImage shown = frame();
    object.setActive(false);
    const FrameImage hidden = frame();
    object.setActive(true);
    int changed = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max().y); ++y)
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max().x); ++x)
        changed += difference(shown.at(x, y), hidden.at(x, y)) > 0.1f;
    return changed;
  }
  Vec2 project(Vec3 world) {
    Object* cam = game.scene().mainCamera();
    EXPECT_NE(cam, nullptr);
    return Vec2(cam->getComponent<Camera>()->worldToScreenPoint(world, screen()));
  }
  // A square of side `size` pixels around a world point.
  Rect around(Vec3 world, float size) { return {project(world) - Vec2(size / 2), Vec2(size)}; }
  Rect rectOf(const std::string& path) { return game.find(path).getComponent<RectTransform>()->screenRect(); }

  // Every shown control on screen is drawn over most of its rectangle.
  int expectButtonsDrawn() {
    std::vector<Object*> buttons;
    for (const auto& root : game.scene().roots()) collectControls(*root, buttons);
    int onScreen = 0;
    for (Object* o : buttons) {
      const Rect r = o->getComponent<RectTransform>()->screenRect();
      if (!Rect({0, 0}, screen()).contains(r.center())) continue;
      EXPECT_GT(shareDrawnBy(*o, r), 0.5f) << o->path();
      ++onScreen;
    }
    return onScreen;
  }

  void loadLevel(int level) {
    LevelFlags::select(level);                              // as its level button does
    game->store().setInt(ControlsPanel::kShownOnceKey, 1);  // a player who has seen the controls
    game.load("level" + std::to_string(level));
    game.frames(3);
  }

  // Every shown wall tagged "wall" hidden at once changes most of the view's middle band.
  void expectWallsDrawn() {
    const FrameImage shown = frame();
    std::vector<Object*> walls = game.scene().findAllWithTag("wall");
    ASSERT_GT(walls.size(), 10u);
    for (Object* w : walls) w->setActive(false);
    const FrameImage hidden = frame();
    for (Object* w : walls) w->setActive(true);
    int changed = 0;
    const auto points = samplePoints({{0, screen().y * 0.3f}, {screen().x, screen().y * 0.4f}}, 0.05f);
    for (auto p : points) changed += difference(shown.at(p.x, p.y), hidden.at(p.x, p.y)) > 0.04f;
    EXPECT_GT(changed, static_cast<int>(points.size() / 4)) << "walls barely show";
  }

  // The ball is where the camera projects it, and reads as lit: bright and shaded.
  void expectBallDrawn() {
    Object& player = game.find("Player");
    const Vec2 centre = project(player.position());
    ASSERT_TRUE(Rect({0, 0}, screen()).contains(centre));
    EXPECT_GT(shareDrawnBy(game.find("Player/Visual"), around(player.position(), 16)), 0.8f);
  }

  // The bar's fill shows from the left: its left end in the fill colour, the part past the
  // fill amount not.
  void expectFillFromLeft(const std::string& fillPath) {
    Image* fill = game.find(fillPath).getComponent<Image>();
    ASSERT_NE(fill, nullptr);
    fill->filled = true;
    fill->fillAmount = 0.5f;
    const Rect r = rectOf(fillPath);
    const FrameImage image = frame();
    const glm::u8vec4 left =
        image.at(static_cast<int>(r.min.x + r.size.x * 0.2f), static_cast<int>(r.center().y));
    const glm::u8vec4 right =
        image.at(static_cast<int>(r.min.x + r.size.x * 0.8f), static_cast<int>(r.center().y));
    const glm::u8vec4 wanted = glm::u8vec4(fill->color * 255.0f);
    EXPECT_LT(difference(left, wanted), 0.15f) << "fill colour missing at the bar's left";
    EXPECT_GT(difference(right, wanted), 0.15f) << "fill drawn past its amount";
  }

  test::TestEngine game;
  Window window;
  Renderer renderer;
};

TEST_F(RenderTest, TestSceneShowsWallsBallAndHud) {
  game.load("render_test");
  game.frames(2);
  EXPECT_GT(shareDrawnBy(game.find("Ball"), around(game.find("Ball").position(), 30)), 0.9f);
  const Vec3 wall = game.find("WallAcross").position();
  EXPECT_GT(shareDrawnBy(game.find("WallAcross"), around(wall, 12)), 0.9f);
  expectFillFromLeft("Canvas/HealthBack/Fill");
  EXPECT_GT(pixelsDrawnBy(game.find("Canvas/CoinText"), rectOf("Canvas/CoinText")), 200);
  EXPECT_LE(renderer.stats().sceneDrawCalls, 20);
}

// Strings that come and go (a level clock's tenths) fill the text atlas, which is then emptied:
// a label drawn all along still shows its own text, not the string that took its place. After
// about three minutes of a level, every label of the HUD showed clock times.
TEST_F(RenderTest, ALabelKeepsItsTextWhenTheTextAtlasFillsAndEmpties) {
  game.load("render_test");
  game.frames(2);
  const Rect r = rectOf("Canvas/CoinText");
  const FrameImage before = frame();
  Text& passing = game.find("Canvas/Knob").addComponent<Text>();
  passing.fontSize = 40;
  passing.alignment = "left";
  // Each about 700 x 50 pixels: a 2048-pixel atlas holds some 80 of them.
  for (int i = 0; i < 160; ++i) {
    passing.text = "a string that comes and goes, number " + std::to_string(i);
    frame();
  }
  passing.setEnabled(false);
  const FrameImage after = frame();
  int changed = 0;
  for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max().y); ++y)
    for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max().x); ++x)
      changed += difference(before.at(x, y), after.at(x, y)) > 0.1f;
  EXPECT_LT(changed, 20) << "the coin label no longer shows \"Coins: 12\"";
}

// A phone held sideways at a pixel ratio of 3: the UI scale makes the main menu's title wider
// than a small text atlas, which then dropped it.
class WideRenderTest : public RenderTest {
 protected:
  static WindowOptions wide() {
    WindowOptions o = offscreenWindow();
    o.width = 2532;
    o.height = 1170;
    return o;
  }
  WideRenderTest() : RenderTest(wide()) {}
};

TEST_F(WideRenderTest, LargeTextsAreDrawn) {
  game.load("glav");
  game.frames(2);
  EXPECT_GT(pixelsDrawnBy(game.find("Canvas/Title"), rectOf("Canvas/Title")), 5000);
}

// A frame that uploads text to the atlas, and reading it back, leave GL's pixel store and
// switches as GL starts them: whatever reads or writes pixels next finds no stride of ours.
TEST_F(RenderTest, AFrameLeavesThePixelStoreAndSwitchesAsGlStartsThem) {
  game.load("render_test");
  game.frames(2);
  frame();  // the first frame draws every text anew
  const struct {
    GLenum name;
    GLint value;
  } stores[] = {
      {GL_UNPACK_ROW_LENGTH, 0}, {GL_UNPACK_SKIP_ROWS, 0}, {GL_UNPACK_SKIP_PIXELS, 0},
      {GL_UNPACK_ALIGNMENT, 4},  {GL_PACK_ROW_LENGTH, 0},  {GL_PACK_ALIGNMENT, 4},
  };
  for (const auto& store : stores) {
    GLint value = -1;
    glGetIntegerv(store.name, &value);
    EXPECT_EQ(value, store.value) << "pixel store 0x" << std::hex << store.name;
  }
  for (const GLenum off : {GL_SCISSOR_TEST, GL_POLYGON_OFFSET_FILL, GL_STENCIL_TEST})
    EXPECT_FALSE(glIsEnabled(off)) << "switch 0x" << std::hex << off;
}

TEST_F(RenderTest, SkyTurnsWithItsRotationAndTexturesScrollWithTheirOffset) {
  game.load("render_test");
  game.frames(2);
  const Rect sky{{0, screen().y * 0.8f}, {screen().x, screen().y * 0.2f}};
  const Rect floor = around({1, 0, -1}, 40);
  const FrameImage before = frame();
  materials().get("sky").setFloat("_Rotation", materials().get("sky").getFloat("_Rotation") + 90);
  materials().get("floor").setTextureOffset(
      "_MainTex", materials().get("floor").textureOffset("_MainTex") + Vec2(0.13f, 0.37f));
  const FrameImage after = frame();
  auto changedIn = [&](Rect r) {
    int n = 0;
    for (auto p : samplePoints(r, 0.05f)) n += difference(before.at(p.x, p.y), after.at(p.x, p.y)) > 0.01f;
    return n;
  };
  EXPECT_GT(changedIn(sky), 5) << "the sky did not turn";
  EXPECT_GT(changedIn(floor), 5) << "the floor texture did not scroll";
  materials().get("floor").setTextureOffset("_MainTex", Vec2(0));
}

TEST_F(RenderTest, FireGlowsOrangeAboveItsFlame) {
  game.load("render_test");
  game.frames(2);
  for (int i = 0; i < 60; ++i) frame();  // a second of flames
  Object& fire = game.find("Fire");
  const Rect above = around(fire.position() + Vec3(0, 0.3f, 0), 30);
  const FrameImage image = frame();
  int fiery = 0;
  for (auto p : samplePoints(above, 0)) {
    const glm::u8vec4 c = image.at(p.x, p.y);
    fiery += c.r > 200 && c.r > c.b + 60;
  }
  EXPECT_GT(fiery, 5) << "no flames above the fire";
}

TEST_F(RenderTest, HintLineRunsThroughItsPoints) {
  game.load("render_test");
  game.frames(2);
  LineRenderer* line = game.find("Hint").getComponent<LineRenderer>();
  line->setPositions({{0, 0.1f, -1}, {0, 0.1f, 1.5f}, {2, 0.1f, 1.5f}});
  const FrameImage image = frame();
  for (Vec3 p : {Vec3(0, 0.1f, -0.5f), Vec3(1, 0.1f, 1.5f)}) {
    const Vec2 at = project(p);
    const glm::u8vec4 c = image.at(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(c.r > 150 && c.g > 150 && c.b + 50 < c.r)
        << "no hint colour at " << at.x << "," << at.y << ": " << int(c.r) << " " << int(c.g) << " "
        << int(c.b);
  }
  line->setPositions({});
  const FrameImage cleared = frame();
  const Vec2 at = project({0, 0.1f, -0.5f});
  EXPECT_GT(difference(image.at(int(at.x), int(at.y)), cleared.at(int(at.x), int(at.y))), 0.1f);
}

TEST_F(RenderTest, AdvertisementCoversTheScreenWithItsCloseButton) {
  game.load("render_test");
  const auto ad = game.showInterstitial();
  ASSERT_TRUE(game->ads().showing());
  const FrameImage image = frame();
  const Rect close = adCloseButton(screen());
  const glm::u8vec4 button = image.at(static_cast<int>(close.min.x + 4), static_cast<int>(close.center().y));
  EXPECT_GT(button.r + button.g + button.b, 3 * 200) << "close button not drawn";
  // The game's HUD is hidden behind the panel.
  EXPECT_EQ(pixelsDrawnBy(game.find("Canvas/CoinText"), rectOf("Canvas/CoinText")), 0);
}

// The walk of the tree that finds the canvases is kept while the tree stands, but whether each
// one draws is read every frame: switching a canvas off or on shows at once.
TEST_F(RenderTest, ACanvasSwitchedOffOrOnShowsAtOnce) {
  game.load("render_test");
  const Rect r = rectOf("Canvas/CoinText");
  auto changed = [&](const FrameImage& a, const FrameImage& b) {
    int n = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max().y); ++y)
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max().x); ++x)
        n += difference(a.at(x, y), b.at(x, y)) > 0.1f;
    return n;
  };
  Canvas& canvas = *game.find("Canvas").getComponent<Canvas>();
  const FrameImage on = frame();
  canvas.setEnabled(false);
  const FrameImage off = frame();
  canvas.setEnabled(true);
  EXPECT_GT(changed(on, off), 50) << "the switched-off canvas still drew";
  EXPECT_EQ(changed(on, frame()), 0) << "the canvas switched back on did not draw";
}

TEST_F(RenderTest, MainMenuShowsItsButtons) {
  game.load("glav");
  game.frames(3);
  EXPECT_GE(expectButtonsDrawn(), 2);
}

TEST_F(RenderTest, LevelSelectPageShowsItsButtonsAndTheCardsInItsStrip) {
  game.load("Menu");
  game.frames(3);
  for (const char* path : {"Canvas/Play", "Canvas/Back"})
    EXPECT_GT(shareDrawnBy(game.find(path), rectOf(path)), 0.5f) << path;
  const Rect viewport = rectOf("Canvas/Scroll");
  int cards = 0;
  for (const auto& card : game.find("Canvas/Scroll/Strip").children()) {
    const Rect r = card->getComponent<RectTransform>()->screenRect();
    if (!card->activeSelf() || !Rect(viewport.min, viewport.size).contains(r.center())) continue;
    EXPECT_GT(shareDrawnBy(*card, r), 0.5f) << card->path();
    ++cards;
  }
  EXPECT_GE(cards, 1);
}

class LevelRenderTest : public RenderTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelRenderTest, ShowsMazeBallHealthBarAndCoins) {
  loadLevel(GetParam());
  expectWallsDrawn();
  expectBallDrawn();
  expectFillFromLeft("Canvas/HealthBar/Fill");
  EXPECT_GT(pixelsDrawnBy(game.find("Canvas/CoinText"), rectOf("Canvas/CoinText")), 50);
  EXPECT_GT(shareDrawnBy(game.find("Canvas/HealthBar"), rectOf("Canvas/HealthBar")), 0.5f);
  frame();
  EXPECT_LE(renderer.stats().sceneDrawCalls, 20);
  EXPECT_GT(renderer.stats().culled, 0) << "nothing culled from the follow camera";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRenderTest, ::testing::Values(1, 20));

// The first object a ray from the camera meets on its way to `p`, if any before it.
Object* blockerOf(Scene& scene, Vec3 from, Vec3 p) {
  const float d = glm::length(p - from);
  auto hit = raycast(scene, {from, (p - from) / d}, d - 0.05f);
  return hit ? hit->object : nullptr;
}

TEST_P(LevelRenderTest, TheBallBehindAWallStillShows) {
  loadLevel(GetParam());
  // An inner wall across the maze: the ball just north of it, the camera low behind it, so
  // the wall hides the whole ball.
  const MazeSpawner& spawner = *game.find("Maze").getComponent<MazeSpawner>();
  const Maze& maze = *spawner.maze;
  Vec3 wall{-1};
  for (int x = 0; x < maze.Width - 1 && wall.x < 0; ++x)
    for (int y = 2; y < maze.Height - 2 && wall.x < 0; ++y)
      if (maze.cell(x, y).WallBottom)
        wall = cellPosition(spawner.CellSize, x, y) - Vec3(0, 0, spawner.CellSize.z / 2);
  ASSERT_GE(wall.x, 0);
  for (const char* tag : {"coin", "fire"})  // nothing but the wall between the two
    for (Object* o : game.scene().findAllWithTag(tag)) o->setActive(false);
  Object& player = game.find("Player");
  player.setPosition(wall + Vec3(0, 0.5f, 0.7f));
  Object& cam = *game.scene().mainCamera();
  cam.setPosition(wall + Vec3(0, 0.9f, -1.6f));
  cam.lookAt(player.position(), kUp);
  Object* blocker = blockerOf(game.scene(), cam.position(), player.position() + Vec3(0, 0.45f, 0));
  ASSERT_NE(blocker, nullptr);
  EXPECT_EQ(blocker->tag(), "wall");

  Object& visual = game.find("Player/Visual");
  EXPECT_GT(shareDrawnBy(visual, around(player.position(), 20)), 0.6f) << "no ball pixels behind the wall";
  visual.getComponent<MeshRenderer>()->showThroughWalls = false;
  EXPECT_LT(shareDrawnBy(visual, around(player.position(), 20)), 0.1f) << "the wall did not hide the ball";
}

TEST_P(LevelRenderTest, TheHintShowsOverWalls) {
  loadLevel(GetParam());
  Object& hint = game.find("Hint");
  hint.getComponent<HintRenderer>()->ToggleHint();
  const std::vector<Vec3>& path = hint.getComponent<LineRenderer>()->positions();
  ASSERT_GT(path.size(), 2u);
  // Low in the start cell, looking into the maze: walls stand between the eye and most of the path.
  Object& cam = *game.scene().mainCamera();
  cam.setPosition({0, 0.9f, -0.5f});
  cam.lookAt({6, 0.45f, 10}, kUp);
  const Vec3 eye = cam.position();
  const FrameImage shown = frame();
  hint.setActive(false);
  const FrameImage hidden = frame();
  hint.setActive(true);
  int behindWalls = 0, drawn = 0;
  const float lift = hint.getComponent<LineRenderer>()->lift;
  for (const Vec3& point : path) {
    const Vec3 p = point + Vec3(0, lift, 0);
    const Vec2 at = project(p);
    if (!Rect({0, 0}, screen()).contains(at) || at.y > screen().y * 0.6f)
      continue;  // off screen or under the HUD
    Object* blocker = blockerOf(game.scene(), eye, p);
    if (!blocker || blocker->tag() != "wall") continue;
    ++behindWalls;
    drawn += difference(shown.at(int(at.x), int(at.y)), hidden.at(int(at.x), int(at.y))) > 0.1f;
  }
  ASSERT_GT(behindWalls, 0) << "no part of the path behind a wall from this view";
  EXPECT_EQ(drawn, behindWalls);
  hint.getComponent<HintRenderer>()->ToggleHint();
  EXPECT_EQ(hint.getComponent<LineRenderer>()->positionCount(), 0) << "a second press hides the hint";
}

TEST_P(LevelRenderTest, TheMinimapAndTheFullMapShowTheExitWhereTheMazeHasIt) {
  loadLevel(GetParam());
  MapView* map = game.find("Map").getComponent<MapView>();
  const Maze& maze = *game.find("Maze").getComponent<MazeSpawner>()->maze;
  const Vec3 cellSize = game.find("Maze").getComponent<MazeSpawner>()->CellSize;
  const Vec3 exitCell = cellPosition(cellSize, maze.finishPosition.x, maze.finishPosition.y);
  for (MapView::Mode mode : {MapView::Mode::Corner, MapView::Mode::Full}) {
    SCOPED_TRACE(mode == MapView::Mode::Full ? "full map" : "minimap");
    if (mode == MapView::Mode::Full) game.find("Map").getComponent<MazeMap>()->ToggleMap();
    game.frames(1);
    ASSERT_EQ(map->mode, mode);
    const Vec4 rect = map->screenRect(screen());
    const auto [shownMin, shownMax] = map->shownArea();
    const float perMetre = rect.z / (shownMax.x - shownMin.x);
    const Vec2 expected = Vec2(rect.x, rect.y) + (Vec2(exitCell.x, exitCell.z) - shownMin) * perMetre;
    // Where the map changes without its exit mark (the first mark), and how far from the exit cell.
    const FrameImage withExit = frame();
    const std::vector<MapMark> marks = map->marks;
    map->marks.erase(map->marks.begin());
    const FrameImage without = frame();
    map->marks = marks;
    Vec2 sum{0};
    int changed = 0;
    for (int y = int(rect.y); y < int(rect.y + rect.w); ++y)
      for (int x = int(rect.x); x < int(rect.x + rect.z); ++x)
        if (difference(withExit.at(x, y), without.at(x, y)) > 0.1f) {
          sum += Vec2(x, y);
          ++changed;
        }
    ASSERT_GT(changed, 4);
    EXPECT_LT(glm::length(sum / float(changed) - expected), perMetre * cellSize.x)
        << "exit drawn away from its cell";
  }
}

// The corner map keeps to the screen's shorter side: a portrait window does not make it grow
// over the maze, and it stays in the top-left of the screen.
TEST(MapViewLayout, TheCornerMapFollowsTheShorterSide) {
  MapView map;
  map.areaMin = Vec2(0);
  map.areaMax = Vec2(40, 40);
  const struct {
    Vec2 screen;
    float side;
  } cases[] = {{{1280, 720}, 216}, {{720, 1280}, 216}, {{1170, 2532}, 351}, {{2532, 1170}, 351}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    const Vec4 rect = map.screenRect(c.screen);
    EXPECT_NEAR(rect.z, c.side, 0.5f);
    EXPECT_NEAR(rect.w, c.side, 0.5f);
    EXPECT_GT(rect.x, 0);
    EXPECT_LE(rect.x + rect.z, c.screen.x / 2);
    EXPECT_GT(rect.y, c.screen.y * 0.4f);
    EXPECT_LT(rect.y + rect.w, c.screen.y);
  }
}

// The ghost of the maze's best run is drawn where its way says, and goes with the setting.
TEST_F(RenderTest, TheGhostBallOfTheBestRunShows) {
  const MazeCode code = *MazeCode::parse("6T7S9DX2");
  MazeCodes::pin(1, code);
  loadLevel(1);
  const Vec3 start = game.find("Player").position();
  const Vec3 ahead = start + Vec3(1.1f, 0, 0);  // beside the ball, as far from the camera
  GhostPath way;
  way.sample(0, ahead);
  way.sample(GhostPath::kStepsPerSample, ahead + Vec3(1, 0, 0));
  game->runs().add({0, 1, code.text(), 400, 0, 0, "", "", way.text()});
  loadLevel(1);  // the same maze, now with a run on it
  Object& visual = game.find("Ghost/Visual");
  ASSERT_TRUE(visual.activeSelf());
  EXPECT_LT(glm::length(visual.position() - ahead), 0.02f);
  EXPECT_GT(shareDrawnBy(visual, around(ahead, 12)), 0.8f) << "no ghost pixels";
  writePng((std::filesystem::temp_directory_path() / "mazeroll-ghost.png").string(), frame());
  game->preferences().ghost = false;
  game.frames(1);
  EXPECT_FALSE(visual.activeSelf()) << "switched off in the settings";
}

TEST_F(RenderTest, ScreenshotFileHoldsTheFrame) {
  game.load("render_test");
  game.frames(2);
  const FrameImage image = frame();
  const std::string file = ::testing::TempDir() + "mazeroll-render-" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(writePng(file, image));
  const FrameImage back = readPng(file);
  std::remove(file.c_str());
  ASSERT_EQ(back.width, image.width);
  ASSERT_EQ(back.height, image.height);
  // Rows are stored top-down: the HUD's coin text at the top stays at the top.
  const Rect r = rectOf("Canvas/CoinText");
  EXPECT_EQ(back.at(static_cast<int>(r.center().x), static_cast<int>(r.center().y)),
            image.at(static_cast<int>(r.center().x), static_cast<int>(r.center().y)));
  EXPECT_GT(r.min.y, screen().y / 2);
}

// Culling relies on every triangle facing out of its mesh.
TEST(Meshes, TrianglesFaceOutwards) {
  for (const std::string& name : meshNames()) {
    const MeshData m = makeMesh(name);
    ASSERT_FALSE(m.indices.empty()) << name;
    const Vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 c = m.vertices[m.indices[i + 2]].position;
      const Vec3 normal = glm::cross(b - a, c - a);
      const Vec3 outward = name == "tile"   ? Vec3(0, 1, 0)
                           : name == "quad" ? Vec3(0, 0, -1)
                                            : (a + b + c) / 3.0f - centre;
      EXPECT_GT(glm::dot(normal, outward), 0) << name << " triangle " << i / 3;
    }
  }
  EXPECT_LE(makeMesh("sphere").indices.size() / 3, 192u);
}

// Until the game registers them, the engine has no looks or sounds but plain white; a name
// nobody registered is an error, never a silent default.
TEST(Content, TheEngineKnowsOnlyTheNamesTheGameRegisters) {
  EXPECT_THROW(makeTexturePixels("marble"), std::invalid_argument);
  EXPECT_THROW(synthesiseClip("trumpet"), std::invalid_argument);
  EXPECT_THROW(particleLook("confetti"), std::invalid_argument);
  EXPECT_THROW(setShadowRule({"teapot", 1, 0}), std::invalid_argument);
  EXPECT_EQ(makeTexturePixels("")[0], 255);
  EXPECT_EQ(particleLook("").gravity, 0);
  registerTexture("marble", [](float, float) { return Vec3(1, 0, 0); });
  const std::vector<int16_t> blip(441, 8000);  // short and loud, like every clip of the game
  registerClip("trumpet", [blip] { return blip; });
  registerSprite("smiley", SpriteShape::Round);
  const std::vector<uint8_t> marble = makeTexturePixels("marble");
  EXPECT_EQ((std::vector<uint8_t>(marble.begin(), marble.begin() + 4)),
            (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(synthesiseClip("trumpet"), blip);
  EXPECT_EQ(spriteShape("smiley"), SpriteShape::Round);
  // Registering again replaces the look and keeps one name.
  registerTexture("marble", [](float, float) { return Vec3(0, 0, 1); });
  EXPECT_EQ(makeTexturePixels("marble")[2], 255);
  EXPECT_EQ(std::count(textureNames().begin(), textureNames().end(), "marble"), 1);
}

TEST(Sound, EveryClipIsShortAndAudible) {
  registerContent();
  ASSERT_FALSE(clipNames().empty());
  for (const std::string& name : clipNames()) {
    const std::vector<int16_t> clip = synthesiseClip(name);
    ASSERT_FALSE(clip.empty()) << name;
    EXPECT_LT(clip.size(), static_cast<size_t>(kClipSampleRate)) << name << " lasts a second or more";
    int peak = 0;
    for (int16_t s : clip) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 4000) << name << " is nearly silent";
  }
}

TEST(Sound, WithoutAnAudioDeviceTheGameKeepsCountingSilently) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  MixerAudio audio(log);
  EXPECT_FALSE(audio.open());
  audio.playOnce("coin");
  EXPECT_EQ(audio.played, std::vector<std::string>{"coin"});
}

TEST(Sound, DummyDeviceOpensAndPlays) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  MixerAudio audio(log);
  EXPECT_TRUE(audio.open());
  audio.playOnce("unlock");
  EXPECT_EQ(audio.played, std::vector<std::string>{"unlock"});
}

}  // namespace
}  // namespace mz
