// The language the player reads: catalogs built from po/, chosen by the environment or by
// code, applied where texts are drawn; and the main menu drawn in each language, saved as a
// screenshot, with every text inside its rectangle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "level/level_flags.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/ads.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "platform/window/window.h"
#include "support/test_engine.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace mz {
namespace {

// Sets the locale variables of one case and puts the old ones back.
class Environment {
 public:
  Environment(const char* language, const char* lcAll, const char* lang) {
    set("LANGUAGE", language);
    set("LC_ALL", lcAll);
    set("LC_MESSAGES", nullptr);
    set("LANG", lang);
  }
  ~Environment() {
    for (auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() { initLanguages(MAZEROLL_BUILD_LOCALE_DIR); }
  ~LanguageTest() override { setLanguage("en"); }
};

TEST_F(LanguageTest, EveryCatalogIsFound) {
  EXPECT_EQ(languages(), (std::vector<std::string>{"en", "de", "ru"}));
  for (const std::string& code : languages()) EXPECT_NE(languageName(code), code) << "no name for " << code;
}

TEST_F(LanguageTest, TextsAreLookedUpWithTheirNumbersKept) {
  struct Case {
    const char* language;
    const char* english;
    const char* shown;
  };
  const Case cases[] = {
      {"en", "PLAY", "PLAY"},
      {"de", "PLAY", "SPIELEN"},
      {"ru", "PLAY", "ИГРАТЬ"},
      {"de", "Score: 12", "Punkte: 12"},
      {"ru", "Score: 0", "Счёт: 0"},
      {"de", "Levels 21-30", "Level 21–30"},
      {"ru", "Unlock for 40", "Открыть за 40"},
      {"de", "Needs 5, costs 4", "Braucht 5, kostet 4"},
      {"de", "Video is loading…", "Video wird geladen …"},
      {"de", "17", "17"},  // a number is no text
      {"de", "Not in any catalog", "Not in any catalog"},
      {"de", "Not in any catalog 3", "Not in any catalog 3"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setLanguage(c.language));
    EXPECT_EQ(translate(c.english), c.shown) << c.language << ": " << c.english;
  }
}

TEST_F(LanguageTest, AnUnknownLanguageChangesNothing) {
  ASSERT_TRUE(setLanguage("de"));
  EXPECT_FALSE(setLanguage("xx"));
  EXPECT_FALSE(setLanguage("../de"));
  EXPECT_EQ(language(), "de");
  EXPECT_EQ(translate("Restart"), "Neustart");
}

TEST_F(LanguageTest, TheEnvironmentNamesTheLanguage) {
  struct Case {
    const char* language;  // LANGUAGE
    const char* lcAll;
    const char* lang;
    const char* chosen;
  };
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, nullptr, "ru_RU.UTF-8", "ru"},
      {nullptr, "ru_RU.UTF-8", "de_DE.UTF-8", "ru"},  // LC_ALL wins over LANG
      {"fr:ru:de", nullptr, "de_DE.UTF-8", "ru"},     // the first listed language with a catalog
      {nullptr, nullptr, "fr_FR.UTF-8", "en"},
      {nullptr, "C", "de_DE.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "en"},
  };
  for (const Case& c : cases) {
    Environment environment(c.language, c.lcAll, c.lang);
    initLanguages(MAZEROLL_BUILD_LOCALE_DIR);
    EXPECT_EQ(language(), c.chosen) << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-")
                                    << " " << (c.lang ? c.lang : "-");
    // Choosing another language and back to the environment's lands on the same one.
    setLanguage("en");
    setLanguage("");
    EXPECT_EQ(language(), c.chosen);
  }
}

WindowOptions offscreenWindow() {
  WindowOptions o;
  o.offscreen = true;
  return o;
}

class MenuInLanguageTest : public LanguageTest, public ::testing::WithParamInterface<const char*> {
 protected:
  MenuInLanguageTest() : window(offscreenWindow()), renderer(game->assets().dir() / "shaders") {
    game->setScreenSize(window.drawableSize());
  }
  ~MenuInLanguageTest() override { LevelFlags::reset(); }

  FrameImage frame() {
    renderer.draw(game.scene(), window.drawableSize(), 1.0f / 60.0f);
    return readFrame(window.drawableSize());
  }
  // Shows the objects at `paths` (panels hidden until something happens), hidden ones too.
  void show(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      const ObjectList* level = &game.scene().roots();
      Object* found = nullptr;
      for (size_t at = 0; at <= path.size();) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string name = path.substr(at, end - at);
        auto it =
            std::find_if(level->begin(), level->end(), [&](const auto& o) { return o->name() == name; });
        ASSERT_NE(it, level->end()) << path;
        found = it->get();
        level = &found->children();
        at = end + 1;
      }
      found->setActive(true);
    }
  }
  // Every text of `scene`, with the panels at `panels` shown, fits its rectangle.
  void expectEveryTextFits(const std::string& scene, const std::vector<std::string>& panels) {
    game.load(scene);
    game.frames(3);
    show(panels);
    frame();
    EXPECT_TRUE(renderer.stats().overflowingTexts.empty())
        << scene << " in " << GetParam() << ": "
        << ::testing::PrintToString(renderer.stats().overflowingTexts);
  }

  test::TestEngine game;
  Window window;
  Renderer renderer;
};

TEST_P(MenuInLanguageTest, MainMenuIsDrawnInTheLanguageAndSaved) {
  ASSERT_TRUE(setLanguage(GetParam()));
  game.load("glav");
  game.frames(3);
  const FrameImage image = frame();
  EXPECT_TRUE(renderer.stats().overflowingTexts.empty())
      << ::testing::PrintToString(renderer.stats().overflowingTexts);
  const std::filesystem::path file = std::filesystem::path(MAZEROLL_BUILD_LOCALE_DIR).parent_path() /
                                     "screenshots" / ("main-menu-" + std::string(GetParam()) + ".png");
  std::filesystem::create_directories(file.parent_path());
  ASSERT_TRUE(writePng(file.string(), image)) << file;

  // The same menu in English differs where the texts are, and only a little elsewhere.
  setLanguage("en");
  const FrameImage english = frame();
  int differing = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) differing += image.at(x, y) != english.at(x, y);
  if (std::string(GetParam()) == "en")
    EXPECT_EQ(differing, 0);
  else
    EXPECT_GT(differing, 500) << "the menu looks the same as in English";
}

TEST_P(MenuInLanguageTest, TextsOfEveryScreenAndPanelFitTheirRectangles) {
  ASSERT_TRUE(setLanguage(GetParam()));
  expectEveryTextFits("glav", {"Canvas/Rater"});
  for (const char* scene : {"glav", "Menu", "Menu2"}) expectEveryTextFits(scene, {"Canvas/Perehod"});
  LevelFlags::select(1);
  expectEveryTextFits("level1", {"Canvas/Pole"});
  expectEveryTextFits("level1", {"Canvas/Pole", "Canvas/Pole/kino"});
  expectEveryTextFits("level1", {"Canvas/Perehod"});
  const auto ad = game.showInterstitial();
  ASSERT_TRUE(game->ads().showing());
  frame();
  EXPECT_TRUE(renderer.stats().overflowingTexts.empty())
      << ::testing::PrintToString(renderer.stats().overflowingTexts);
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuInLanguageTest, ::testing::Values("en", "de", "ru"));

using LayoutCheckTest = MenuInLanguageTest;

TEST_P(LayoutCheckTest, ATextTooLongForItsButtonIsReportedAndOneThatShrinksToFitIsNot) {
  game.load("glav");
  game.frames(3);
  Text* label = game.find("Canvas/Tips/Label").getComponent<Text>();
  ASSERT_NE(label, nullptr);
  label->text = "Tipsandtricks";  // a little too wide: drawn smaller
  frame();
  EXPECT_TRUE(renderer.stats().overflowingTexts.empty())
      << ::testing::PrintToString(renderer.stats().overflowingTexts);
  label->text = "Tips and tricks for rolling the ball through every maze";
  frame();
  EXPECT_EQ(renderer.stats().overflowingTexts, std::vector<std::string>{label->text});
}

INSTANTIATE_TEST_SUITE_P(English, LayoutCheckTest, ::testing::Values("en"));

}  // namespace
}  // namespace mz
