// Screens of every shape: the controls and read-outs of each scene stay on the screen and
// never cover one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "control/controls_panel.h"
#include "level/level_flags.h"
#include "level/maze_code.h"
#include "level/online_boards.h"
#include "menus/boards_panel.h"
#include "menus/keys_panel.h"
#include "menus/menu_keys.h"
#include "menus/online_panel.h"
#include "menus/pause_panel.h"
#include "menus/records_panel.h"
#include "menus/settings_panel.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_space.h"
#include "platform/ui/ui_system.h"
#include "rules/run_store.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Loads five scenes at nine screen sizes and lets three frames settle each layout before
// measuring. elements() gathers the rectangles to compare, and overlap() serves both checks:
// against the whole screen for containment and between pairs for collisions.
struct Element {
  std::string path;
  Rect rect;
};

// Anchors that differ on one axis alone are enough to count as stretched.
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

// Each side is clamped before multiplying, since two negative gaps would give a positive area.
// Boxes (0,0)-(10,10) and (8,5)-(20,20) share 2 x 5 = 10.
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

// A screen a finger meets on a phone: a scene, and what brings the screen up in it.
struct PhoneScreen {
  const char* name;
  const char* scene;
  std::function<void(test::TestEngine&)> open = [](test::TestEngine&) {};
  // One control that must be among those found (the screen did come up).
  const char* control = nullptr;
  // A strip the screen scrolls in: checked again scrolled to its end, where `lastControl` shows.
  const char* strip = nullptr;
  const char* lastControl = nullptr;
  // Images the game reads presses on itself (the replay bar): checked as controls too.
  const char* looksOnlyControls = nullptr;
};

template <class T>
T& componentOf(test::TestEngine& game, const std::string& path) {
  return *game.find(path).getComponent<T>();
}

// Runs in the store: eight of level 1, each with its replay, so every row of Records shows.
void addRunsOfLevel1(test::TestEngine& game) {
  for (int i = 0; i < 8; ++i) {
    RunRecord run;
    run.level = 1;
    run.code = "PW7HWAZS";
    run.steps = 3000 + 100 * i;
    run.coins = i;
    run.date = "2026-12-23 10:00:00";
    runStore(*game).setReplay(runStore(*game).add(run), "a replay");
  }
  LevelFlags::select(1);
}

// A board of ten runs with the player's own rank and last shared run.
class FullBoards : public OnlineBoards {
 public:
  OnlineBoard board(int, const std::string&) override {
    OnlineBoard b;
    b.state = OnlineBoard::State::Shown;
    for (int i = 1; i <= kShown; ++i)
      b.top.push_back({i, "Player" + std::to_string(i), 2400L * i, 2400L * i, i});
    b.own = b.top.back();
    b.count = 40;
    return b;
  }
  std::optional<SharedRun> shared(int, const std::string&) const override {
    return SharedRun{SharedRun::State::Pending, 0, 0, "", 0};
  }
  void fetchReplay(long long) override {}
  std::optional<BoardReplay> takeReplay() override { return std::nullopt; }
};

void openBoards(test::TestEngine& game, bool daily) {
  game->parts().give<OnlineBoards>(std::make_unique<FullBoards>());
  MazeCodes::lastPlayed = MazeCodes::Pin{1, *MazeCode::parse("PW7HWAZS")};
  auto& panel = componentOf<BoardsPanel>(game, "BoardsCanvas");
  panel.Open();
  if (daily) panel.Toggle();
}

const PhoneScreen kPhoneScreens[] = {
    {"glav", "glav"},
    {"Menu", "Menu"},
    {"Menu2", "Menu2"},
    {"level1", "level1"},
    {"level27", "level27"},
    {"level1 paused", "level1",
     [](test::TestEngine& g) { componentOf<PausePanel>(g, "PauseCanvas").Pause(); },
     "PauseCanvas/Panel/Box/Resume"},
    {"settings", "glav", [](test::TestEngine& g) { componentOf<SettingsPanel>(g, "SettingsCanvas").Open(); },
     "SettingsCanvas/Panel/Box/Back", "SettingsCanvas/Panel", "SettingsCanvas/Panel/Box/Online"},
    {"settings of a paused level", "level1",
     [](test::TestEngine& g) {
       componentOf<PausePanel>(g, "PauseCanvas").Pause();
       componentOf<SettingsPanel>(g, "SettingsCanvas").Open();
     },
     "SettingsCanvas/Panel/Box/Back", "SettingsCanvas/Panel", "SettingsCanvas/Panel/Box/Online"},
    {"online settings", "glav",
     [](test::TestEngine& g) {
       g->store().setString(kPlayerKeySetting, "a player's key");  // so Delete shows
       componentOf<SettingsPanel>(g, "SettingsCanvas").Open();
       componentOf<OnlinePanel>(g, "SettingsCanvas").Open();
     },
     "SettingsCanvas/OnlinePage/Box/Delete"},
    {"keys", "glav",
     [](test::TestEngine& g) {
       componentOf<SettingsPanel>(g, "SettingsCanvas").Open();
       componentOf<KeysPanel>(g, "SettingsCanvas").Open();
     },
     "SettingsCanvas/KeysPage/Box/Back", "SettingsCanvas/KeysPage",
     "SettingsCanvas/KeysPage/Box/Minimap/Change"},
    {"records", "Menu",
     [](test::TestEngine& g) {
       addRunsOfLevel1(g);
       componentOf<RecordsPanel>(g, "RecordsCanvas").Open();
     },
     "RecordsCanvas/Panel/Box/Close", "RecordsCanvas/Panel", "RecordsCanvas/Panel/Box/Rows/Row8/Watch"},
    {"boards", "Menu", [](test::TestEngine& g) { openBoards(g, false); }, "BoardsCanvas/Panel/Box/Race",
     "BoardsCanvas/Panel", "BoardsCanvas/Panel/Box/Rows/Row10/Watch"},
    {"today's board", "Menu2", [](test::TestEngine& g) { openBoards(g, true); },
     "BoardsCanvas/Panel/Box/Toggle", "BoardsCanvas/Panel", "BoardsCanvas/Panel/Box/Rows/Row10/Watch"},
    {"rating question", "glav", [](test::TestEngine& g) { g.find("Canvas/Rater").setActive(true); },
     "Canvas/Rater/Panel/Later"},
    {"quit question", "glav", [](test::TestEngine& g) { componentOf<QuitConfirm>(g, "QuitCanvas").Ask(); },
     "QuitCanvas/Panel/Box/No"},
    // A watched run shows its bar and does not draw the controls list.
    {"watching a run", "level1",
     [](test::TestEngine& g) {
       g.find("ReplayCanvas/Bar").setActive(true);
       componentOf<ControlsPanel>(g, "HelpCanvas").Close();
     },
     nullptr, nullptr, nullptr, "ReplayCanvas/Bar"},
};

std::vector<UiTarget> fingerTargets(test::TestEngine& game, const PhoneScreen& screen) {
  std::vector<UiTarget> targets = game.scene().system<UiSystem>()->targets();
  if (screen.looksOnlyControls)
    for (const auto& child : game.find(screen.looksOnlyControls).children())
      if (child->getComponent<Image>() && child->getComponent<Image>()->raycastTarget) {
        const Rect r = uiFrameOf(*child).screenRect();
        targets.push_back({child.get(), r, r});
      }
  return targets;
}

bool among(const std::vector<UiTarget>& targets, const std::string& path) {
  return std::any_of(targets.begin(), targets.end(),
                     [&](const UiTarget& t) { return t.object->path() == path; });
}

void expectFingerSized(const std::vector<UiTarget>& targets, const Screen& screen, const std::string& at) {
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

// On a phone every control a finger can reach is 44 points or more each way, on the screen,
// and clear of every other: on every page and panel, in a level, paused and watched; a panel
// taller than the screen scrolls, and is checked again at its end.
TEST(Layout, OnAPhoneEveryControlFitsAFinger) {
  for (const PhoneScreen& phoneScreen : kPhoneScreens) {
    for (const Screen& screen : kPhones) {
      test::TestEngine game;
      loadOn(game, phoneScreen.scene, screen);
      phoneScreen.open(game);
      game.frames(2);
      const std::string at = where(phoneScreen.name, screen);
      std::vector<UiTarget> targets = fingerTargets(game, phoneScreen);
      EXPECT_GE(targets.size(), 2u) << at;
      if (phoneScreen.control) {
        EXPECT_TRUE(among(targets, phoneScreen.control)) << at << phoneScreen.control;
      }
      expectFingerSized(targets, screen, at);
      if (!phoneScreen.strip) continue;
      componentOf<ScrollRect>(game, phoneScreen.strip).scroll(-1000);
      game.frames(1);
      targets = fingerTargets(game, phoneScreen);
      EXPECT_TRUE(among(targets, phoneScreen.lastControl))
          << at << "scrolled to the end: " << phoneScreen.lastControl;
      expectFingerSized(targets, screen, at + "scrolled to the end: ");
    }
  }
}

}  // namespace
}  // namespace mz
