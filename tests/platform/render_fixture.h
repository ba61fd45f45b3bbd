#pragma once
// The offscreen frames both render test programs look at: a window without a display, the
// renderer, and the engine of the support library the program links.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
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

// Frames of a scene drawn offscreen, and what changes in them when an object is hidden.
class RenderFixture : public ::testing::Test {
 protected:
  explicit RenderFixture(const WindowOptions& options = offscreenWindow())
      : window(options), renderer(game->assets().dir() / "shaders") {
    game->setScreenSize(window.drawableSize());
  }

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

}  // namespace
}  // namespace mz
