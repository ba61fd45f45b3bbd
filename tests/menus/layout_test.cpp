// Screens of every shape: the controls and read-outs of each scene stay on the screen and
// never cover one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "level/level_flags.h"
#include "menus/pause_panel.h"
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

bool within(const Object& inner, const Object& outer) {
  for (const Object* o = inner.parent(); o; o = o->parent())
    if (o == &outer) return true;
  return false;
}

struct Screen {
  Vec2 pixels;
  float ratio = 1;  // pixels per point
};

// Phones, upright and sideways, at a pixel ratio of 3 (390 x 844 points).
const std::vector<Screen> kPhones{{{1170, 2532}, 3}, {{2532, 1170}, 3}};
const char* const kScenes[] = {"glav", "Menu", "Menu2", "level1", "level27"};

void loadOn(test::TestEngine& game, const char* name, const Screen& screen) {
  game->setScreenSize(screen.pixels, screen.ratio);
  if (const int level = std::string(name).rfind("level", 0) == 0 ? std::stoi(name + 5) : 0)
    LevelFlags::select(level);
  game.load(name);
  game.frames(3);
  // The one-time line of a level shows later in a run: it must fit beside the rest too.
  if (Object* coach = game.scene().findPathAny("HintCanvas/CoachLine")) coach->setActive(true);
  game.frames(1);
}

std::string where(const char* name, const Screen& screen) {
  std::ostringstream at;
  at << name << " at " << screen.pixels.x << "x" << screen.pixels.y << " (ratio " << screen.ratio << "): ";
  return at.str();
}

TEST(Layout, NoTwoElementsOverlapOnAnyScreen) {
  std::vector<Screen> screens{{{800, 600}},   {{1024, 768}},  {{1280, 720}}, {{1366, 768}}, {{1920, 1080}},
                              {{2560, 1440}}, {{3440, 1440}}, {{720, 1280}}, {{500, 700}}};
  screens.insert(screens.end(), kPhones.begin(), kPhones.end());
  for (const char* name : kScenes) {
    for (const Screen& screen : screens) {
      test::TestEngine game;
      loadOn(game, name, screen);
      const std::vector<Element> shown = elements(game.scene());
      ASSERT_GT(shown.size(), 2u) << name;
      const std::string at = where(name, screen);
      const Rect whole{{0, 0}, screen.pixels};
      for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(overlap(shown[i].rect, whole), shown[i].rect.size.x * shown[i].rect.size.y, 1.0f)
            << at << shown[i].path << " leaves the screen";
        for (size_t j = i + 1; j < shown.size(); ++j)
          EXPECT_LT(overlap(shown[i].rect, shown[j].rect), 1.0f)
              << at << shown[i].path << " covers " << shown[j].path;
      }
    }
  }
}

// On a phone every control a finger can reach is 44 points or more each way, on the screen,
// and clear of every other: on every page, in a level and on its pause panel.
TEST(Layout, OnAPhoneEveryControlFitsAFinger) {
  std::vector<std::string> scenes(std::begin(kScenes), std::end(kScenes));
  scenes.push_back("level1 paused");
  for (const std::string& scene : scenes) {
    const std::string level = scene.substr(0, scene.find(' '));
    const char* name = scene.c_str();
    for (const Screen& screen : kPhones) {
      test::TestEngine game;
      loadOn(game, level.c_str(), screen);
      if (scene != level) {
        game.scene().findPathAny("PauseCanvas")->getComponent<PausePanel>()->Pause();
        game.frames(2);
      }
      const std::vector<UiTarget> targets = game.scene().system<UiSystem>()->targets();
      ASSERT_GT(targets.size(), 2u) << name;
      const std::string at = where(name, screen);
      if (scene != level) {
        EXPECT_TRUE(
            std::any_of(targets.begin(), targets.end(),
                        [](const UiTarget& t) { return t.object->path() == "PauseCanvas/Panel/Box/Resume"; }))
            << at << "the pause panel's Resume is not among the controls";
      }
      const Rect screenRect{{0, 0}, screen.pixels};
      for (size_t i = 0; i < targets.size(); ++i) {
        const Rect& whole = targets[i].rect;
        const Rect& r = targets[i].shown;
        const std::string path = targets[i].object->path();
        EXPECT_GE(std::min(whole.size.x, whole.size.y) / screen.ratio, 44.0f)
            << at << path << " is " << whole.size.x / screen.ratio << " x " << whole.size.y / screen.ratio
            << " points";
        EXPECT_NEAR(overlap(r, screenRect), r.size.x * r.size.y, 1.0f) << at << path << " leaves the screen";
        // A control on another (the buy button on a level's card) is pressed apart from it.
        for (size_t j = i + 1; j < targets.size(); ++j)
          if (!within(*targets[j].object, *targets[i].object) &&
              !within(*targets[i].object, *targets[j].object)) {
            EXPECT_LT(overlap(r, targets[j].shown), 1.0f)
                << at << path << " covers " << targets[j].object->path();
          }
      }
    }
  }
}

}  // namespace
}  // namespace mz
