// What the renderer must put on screen, checked on offscreen frames by sampling pixels where
// things project: an object is drawn where it should be when hiding it changes those pixels.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen, EGL on llvmpipe in CI).
// The engine's drawing of the game's looks (the render_test scene), on an engine of the
// content area alone; the game's own scenes are drawn in render_game_test.cpp.

#include <algorithm>
#include <filesystem>

#include "content/content.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_mixer.h"
#include "platform/render/map_view.h"
#include "platform/render/particle_looks.h"
#include "platform/render/renderer_meshes.h"
#include "platform/render/renderer_textures.h"
#include "platform/render/ui_look.h"
#include "platform/scene/scene_loader.h"
#include "render_fixture.h"

namespace mz {
namespace {

class RenderTest : public RenderFixture {};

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

// The first frame is drawn by the full UI and sky programs alone; the cheaper variants built
// after it (texts, plain shapes, the sky below the horizon) must draw the same picture. Time
// stands still between the frames, so nothing else changes.
TEST_F(RenderTest, ShaderVariantsBuiltAfterTheFirstFrameDrawTheSamePicture) {
  game.load("render_test");
  game.frames(2);
  Object* cam = game.scene().mainCamera();
  ASSERT_NE(cam, nullptr);
  cam->setRotation(lookRotation({0, -0.1f, 1}, kUp));  // the horizon across the screen
  auto still = [&] {
    renderer.draw(game.scene(), screen(), 0);
    return readFrame(screen());
  };
  const FrameImage first = still();
  for (int i = 0; i < 3; ++i) still();
  const FrameImage later = still();
  EXPECT_GT(renderer.stats().uiDrawCalls, 1) << "the variants were not used";
  int differing = 0;
  for (int y = 0; y < first.height; ++y)
    for (int x = 0; x < first.width; ++x) differing += difference(first.at(x, y), later.at(x, y)) > 0.02f;
  EXPECT_LT(differing, first.width * first.height / 1000) << differing << " pixels differ";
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
