// Screens of every shape: the controls and read-outs of each scene stay on the screen and
// never cover one another.

#include <gtest/gtest.h>

#include <sstream>

#include "level/level_flags.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_space.h"
#include "platform/ui/ui_system.h"
#include "support/test_engine.h"

namespace mz {
namespace {

struct Element {
  std::string path;
  Rect rect;
};

bool stretches(const RectTransform& rt) { return rt.anchorMin != rt.anchorMax; }

bool shows(const Object& o) {
  if (o.getComponent<Image>()) return true;
  const Text* t = o.getComponent<Text>();
  return t && !t->text.empty();
}

// The shown elements directly on each shown canvas. Full-screen overlays are backgrounds, and
// a "Panel" (help, pause, settings) is drawn over the HUD on purpose.
std::vector<Element> elements(Scene& scene) {
  std::vector<Element> out;
  for (Canvas* canvas : scene.system<UiSystem>()->canvasesInDrawOrder())
    for (const auto& child : canvas->object().children()) {
      const auto* rt = child->getComponent<RectTransform>();
      if (!child->activeSelf() || !rt || stretches(*rt) || !shows(*child) || child->name() == "Panel")
        continue;
      out.push_back({child->path(), uiFrameOf(*child).screenRect()});
    }
  return out;
}

float overlap(const Rect& a, const Rect& b) {
  const Vec2 low = glm::max(a.min, b.min), high = glm::min(a.max(), b.max());
  return std::max(0.0f, high.x - low.x) * std::max(0.0f, high.y - low.y);
}

TEST(Layout, NoTwoElementsOverlapOnAnyScreen) {
  const std::vector<Vec2> screens{{800, 600},   {1024, 768},  {1280, 720}, {1366, 768}, {1920, 1080},
                                  {2560, 1440}, {3440, 1440}, {720, 1280}, {500, 700}};
  for (const char* name : {"glav", "Menu", "Menu2", "level1", "level27"}) {
    for (const Vec2 screen : screens) {
      test::TestEngine game;
      game->setScreenSize(screen);
      if (const int level = std::string(name).rfind("level", 0) == 0 ? std::stoi(name + 5) : 0)
        LevelFlags::select(level);
      game.load(name);
      game.frames(3);
      // The one-time line of a level shows later in a run: it must fit beside the rest too.
      if (Object* coach = game.scene().findPathAny("HintCanvas/CoachLine")) coach->setActive(true);
      const std::vector<Element> shown = elements(game.scene());
      ASSERT_GT(shown.size(), 2u) << name;
      std::ostringstream at;
      at << name << " at " << screen.x << "x" << screen.y << ": ";
      const Rect whole{{0, 0}, screen};
      for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(overlap(shown[i].rect, whole), shown[i].rect.size.x * shown[i].rect.size.y, 1.0f)
            << at.str() << shown[i].path << " leaves the screen";
        for (size_t j = i + 1; j < shown.size(); ++j)
          EXPECT_LT(overlap(shown[i].rect, shown[j].rect), 1.0f)
              << at.str() << shown[i].path << " covers " << shown[j].path;
      }
    }
  }
}

}  // namespace
}  // namespace mz
