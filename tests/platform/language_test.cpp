// The language the player reads: catalogs built from po/, chosen by the environment or by
// code, applied where texts are drawn; and the main menu drawn in each language, saved as a
// screenshot, with every text inside its rectangle.

#include <gtest/gtest.h>
#include <libintl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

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

// The tests build the language list from the compiled catalogs, switch languages by code or
// through locale variables, and compare translated texts. The menu tests then draw real scenes
// into an offscreen window and ask the renderer which texts overflowed. The chosen language is
// shared by the process, so the fixture returns it to English after every test. The function below
// is read by AddressSanitizer at startup and turns its leak check off.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace mz {
namespace {

// Sets the locale variables of one case and puts the old ones back.
class Environment {
 public:
  // LC_MESSAGES is cleared in every case, since it ranks between LC_ALL and LANG and could
  // otherwise override the LANG under test.
  Environment(const char* language, const char* lcAll, const char* lang) {
    set("LANGUAGE", language);
    set("LC_ALL", lcAll);
    set("LC_MESSAGES", nullptr);
    set("LANG", lang);
  }
  ~Environment() {
    // A variable that was unset before is unset again, not left as an empty text.
    for (auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied, because the pointer from getenv may not survive the setenv below.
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
  // A name equal to its code counts as missing.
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
      {"de", "Needs 5, costs 4", "5 nötig, kostet 4"},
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
  // Only a listed code is accepted, not a path that would lead to a catalog folder.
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
    // Has to be in place before initLanguages, which picks the language from these variables; the
    // old values return at the end of each round.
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

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Texts that read the same in every language: the game's name, maze codes, signs, and today's
// maze ("Level 7  ·  CODE", built in the player's language).
bool sameInEveryLanguage(const std::string& line) {
  static const std::regex names(
      R"(Maze Roll|MAZE ROLL|[2-9A-HJKMNP-Z]{8}|[0-9 :.,%x×/+?X<>\-–]*|Level [0-9]+  ·  [2-9A-HJKMNP-Z]{8})");
  return std::regex_match(line, names);
}

// A text the catalog has, as it is or with its numbers as %d (a translation may be the same).
bool inCatalog(const std::string& text) {
  if (dgettext("mazeroll", text.c_str()) != text.c_str()) return true;
  const std::string format = std::regex_replace(text, std::regex("[0-9]+"), "%d");
  return dgettext("mazeroll", format.c_str()) != format.c_str();
}

// The lines of a frame that a player of another language still reads in English: a line the
// catalog left as it was (for "action:  keys", the action).
std::vector<std::string> englishLines(const std::vector<DrawnText>& texts) {
  std::vector<std::string> found;
  for (const DrawnText& t : texts) {
    const std::vector<std::string> english = lines(t.english), shown = lines(t.shown);
    if (english.size() != shown.size()) continue;  // a translation of its own shape
    for (size_t i = 0; i < english.size(); ++i) {
      const std::string label = english[i].substr(0, english[i].find(":  "));
      const bool ascii = std::all_of(label.begin(), label.end(), [](unsigned char c) { return c < 0x80; });
      if (ascii && shown[i].starts_with(label) && !inCatalog(label) && !sameInEveryLanguage(label))
        found.push_back(english[i]);
    }
  }
  return found;
}

// Texts drawn past their rectangles' sides, labels (texts of one line) drawn up to them (less
// than a quarter of their size clear at either side of a centred one, the room texts are fitted
// with), texts taller than their rectangles, or shrunk below two thirds of their size. The width
// is that of the drawn pixels: a wrapped text's image is as wide as its rectangle.
std::vector<std::string> cutTexts(const std::vector<DrawnText>& texts) {
  std::vector<std::string> found;
  for (const DrawnText& t : texts) {
    const bool pastSides = t.ink.x < 0 || t.ink.y > t.box.x + 1;
    const bool upToSides = t.lines == 1 && t.ink.y - t.ink.x > t.box.x - t.pixels / 2.0f;
    if (pastSides || upToSides || t.size.y > t.box.y + 1 || t.pixels * 3 < t.askedPixels * 2)
      found.push_back(t.shown);
  }
  return found;
}

// Where a translation reads worse than English: a text English draws on one line at its size
// that wraps or is drawn smaller. Texts are matched by their rectangles, as a screen may show a
// notice in one language's frames and not in the other's.
std::vector<std::string> worseThanEnglish(const std::vector<DrawnText>& english,
                                          const std::vector<DrawnText>& shown) {
  std::vector<std::string> found;
  for (const DrawnText& t : shown) {
    const auto e = std::find_if(english.begin(), english.end(),
                                [&](const DrawnText& d) { return d.corner == t.corner && d.box == t.box; });
    if (e == english.end() || e->lines > 1 || e->pixels < e->askedPixels) continue;
    if (t.lines > 1) found.push_back(t.shown + " wraps");
    if (t.pixels < t.askedPixels) found.push_back(t.shown + " is drawn smaller");
  }
  return found;
}

class MenuInLanguageTest : public LanguageTest, public ::testing::WithParamInterface<const char*> {
 protected:
  MenuInLanguageTest() : window(offscreenWindow()), renderer(game->assets().dir() / "shaders") {
    game->setScreenSize(window.drawableSize());
  }
  // A test may select a level, and that choice would otherwise carry over into the next one.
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
  // The texts of `scene` with the panels at `panels` shown, drawn in `language`.
  std::vector<DrawnText> drawnIn(const char* language, const std::string& scene,
                                 const std::vector<std::string>& panels) {
    setLanguage(language);
    game.load(scene);
    game.frames(3);
    show(panels);
    frame();
    return renderer.stats().texts;
  }
  // Every text of `scene`, with the panels at `panels` shown, fits its rectangle, and none reads
  // worse than in English.
  void expectEveryTextFits(const std::string& scene, const std::vector<std::string>& panels) {
    const std::vector<DrawnText> english = drawnIn("en", scene, panels);
    const std::vector<DrawnText> shown = drawnIn(GetParam(), scene, panels);
    const std::string screen = scene + " " + ::testing::PrintToString(panels);
    expectReadable(screen);
    EXPECT_EQ(worseThanEnglish(english, shown), std::vector<std::string>{}) << screen << " in " << GetParam();
  }
  // The last frame's texts fit their rectangles and are in the language.
  void expectReadable(const std::string& screen) {
    EXPECT_TRUE(renderer.stats().overflowingTexts.empty())
        << screen << " in " << GetParam() << ": "
        << ::testing::PrintToString(renderer.stats().overflowingTexts);
    EXPECT_EQ(cutTexts(renderer.stats().texts), std::vector<std::string>{})
        << screen << " in " << GetParam() << ": drawn up to or past its rectangle's sides, or much smaller";
    if (std::string(GetParam()) != "en") {
      EXPECT_EQ(englishLines(renderer.stats().texts), std::vector<std::string>{})
          << screen << " in " << GetParam() << ": English left";
    }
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
  // No game frame runs in between, so the language is the only thing that changed. It takes effect
  // at drawing, without a reload.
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
  expectEveryTextFits("glav", {"SettingsCanvas/Panel"});
  expectEveryTextFits("glav", {"SettingsCanvas/OnlinePage"});
  expectEveryTextFits("Menu", {"BoardsCanvas/Panel"});
  LevelFlags::select(1);
  expectEveryTextFits("level1", {"Canvas/Pole"});
  expectEveryTextFits("level1", {"Canvas/Pole", "Canvas/Pole/kino"});
  expectEveryTextFits("level1", {"Canvas/Perehod"});
  const auto ad = game.showInterstitial();
  ASSERT_TRUE(game->ads().showing());
  frame();
  expectReadable("the advertisement");
}

// Button labels in every language: each on one line, and the buttons of one row alike, none
// of them shrunk to fit.
TEST_P(MenuInLanguageTest, ButtonLabelsKeepOneLineAndTheirSize) {
  ASSERT_TRUE(setLanguage(GetParam()));
  const std::vector<std::pair<const char*, std::vector<std::string>>> screens{
      {"glav", {"Tips", "Settings"}},
      {"level1", {"+HP (3 coins)"}},
  };
  for (const auto& [scene, labels] : screens) {
    LevelFlags::select(1);
    game.load(scene);
    game.frames(3);
    frame();
    for (const std::string& label : labels) {
      const auto& texts = renderer.stats().texts;
      const auto t =
          std::find_if(texts.begin(), texts.end(), [&](const DrawnText& d) { return d.english == label; });
      ASSERT_NE(t, texts.end()) << scene << ": " << label;
      const std::string at = std::string(scene) + " in " + GetParam() + ": \"" + t->shown + "\"";
      EXPECT_EQ(t->pixels, t->askedPixels) << at << " drawn smaller";
      EXPECT_LT(t->size.y, 1.5f * t->pixels) << at << " wraps";
    }
  }
}

// A catalog's entries, obsolete ones left out: English text to translation.
std::map<std::string, std::string> catalog(const std::string& language) {
  std::ifstream po(std::string(MAZEROLL_SOURCE_DIR) + "/po/" + language + ".po");
  std::map<std::string, std::string> entries;
  std::string id, str, line, *into = nullptr;
  auto keep = [&] {
    if (!id.empty()) entries[id] = str;
    id.clear();
    str.clear();
  };
  auto quoted = [](const std::string& l) {
    return std::regex_replace(l.substr(l.find('"') + 1, l.rfind('"') - l.find('"') - 1), std::regex(R"(\\n)"),
                              "\n");
  };
  while (std::getline(po, line)) {
    if (line.starts_with("msgid ")) {
      keep();
      id = quoted(line);
      into = &id;
    } else if (line.starts_with("msgstr ")) {
      str = quoted(line);
      into = &str;
    } else if (line.starts_with("\"") && into) {
      *into += quoted(line);
    } else {
      into = nullptr;
    }
  }
  keep();
  return entries;
}

// One thing, one word: wherever an English text names it, its translation uses the one word
// the language has for it (any of the forms listed), and never a word another text uses for it.
TEST(Glossary, EveryLanguageNamesOneThingWithOneWord) {
  struct Term {
    const char* language;
    const char* english;  // a whole word, any case
    std::vector<std::string> forms;
    std::vector<std::string> never;
  };
  const Term terms[] = {
      {"de", "HP", {"LP"}, {"HP"}},
      {"de", "health", {"Lebenspunkte"}, {"Gesundheit"}},
      {"de", "hint", {"Hinweis"}, {"Tipp "}},
      {"de", "tips", {"Tipps"}, {}},
      {"de", "coins?", {"Münze"}, {}},
      {"de", "map", {"Karte"}, {}},
      {"de", "roll", {"Rolle", "rolle", "Rollen", "rollen"}, {"Roll "}},
      {"ru", "HP", {"ОЗ"}, {"HP"}},
      {"ru", "health", {"здоров"}, {}},
      {"ru", "hint", {"одсказк"}, {"Совет"}},
      {"ru", "tips", {"Совет"}, {}},
      {"ru", "coins?", {"монет", "Монет"}, {}},
      {"ru", "map", {"карт", "Карт"}, {}},
  };
  for (const Term& term : terms) {
    const std::regex word("\\b" + std::string(term.english) + "\\b", std::regex::icase);
    int named = 0;
    const std::regex name("maze roll", std::regex::icase);  // the game's name is no word
    for (const auto& [entry, translated] : catalog(term.language)) {
      const std::string english = std::regex_replace(entry, name, "");
      const std::string translation = std::regex_replace(translated, name, "");
      if (!std::regex_search(english, word) || translation.empty()) continue;
      ++named;
      EXPECT_TRUE(std::any_of(term.forms.begin(), term.forms.end(),
                              [&](const std::string& f) { return translation.find(f) != std::string::npos; }))
          << term.language << ": \"" << english << "\" is \"" << translation << "\", not "
          << ::testing::PrintToString(term.forms);
      for (const std::string& other : term.never)
        EXPECT_EQ((translation + " ").find(other), std::string::npos)
            << term.language << ": \"" << translation << "\" says " << other;
    }
    EXPECT_GT(named, 0) << term.language << ": no text names " << term.english;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuInLanguageTest, ::testing::Values("en", "de", "ru"));

using LayoutCheckTest = MenuInLanguageTest;

// The alias gives the same fixture a second suite name, which lets this test run for English
// alone.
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
  // Exactly this label is reported, by its full text, and no other text of the menu.
  EXPECT_EQ(renderer.stats().overflowingTexts, std::vector<std::string>{label->text});
}

INSTANTIATE_TEST_SUITE_P(English, LayoutCheckTest, ::testing::Values("en"));

}  // namespace
}  // namespace mz
