// The player's preferences and key bindings in the store: what reads back, what falls back.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "control/bindings_store.h"
#include "control/play_preferences.h"
#include "menus/settings_panel.h"
#include "platform/core/log.h"
#include "platform/store/settings_prefs.h"
#include "platform/store/settings_store.h"
#include "platform/ui/ui.h"
#include "rules/assists.h"
#include "support/test_engine.h"

namespace mz {
namespace {

// Writes values into an in-memory settings store, loads them through the two preference tables or
// the key bindings, and compares the result and the captured log with what is expected. A value
// that cannot be used falls back to its default and costs one log line naming its key, so the
// tests count lines as well as values. Other tests hold the tables against the settings screen and
// the README, so that the three cannot drift apart. Preferences are plain objects made afresh by
// each test, while bindings live in the shared Controls and are reset after each of their tests.
bool logged(const Log& log, const std::string& part) {
  for (const auto& line : log.lines())
    if (line.text.find(part) != std::string::npos) return true;
  return false;
}

// Every setting's default, pinned here: {name, value stored under "settings." + name, the text
// its row on the settings screen shows ("" for the window's place, which has no row)}.
const struct {
  const char* name;
  int stored;
  const char* shown;
} kDefaults[] = {
    {"musicVolume", 100, "100"}, {"effectsVolume", 100, "100"},
    {"mute", 0, "Off"},          {"fullscreen", 0, "Off"},
    {"vsync", 1, "On"},          {"frameCap", 120, "120"},
    {"showFps", 0, "Off"},       {"minimap", 1, "On"},
    {"ghost", 1, "On"},          {"shareRuns", 0, "Off"},
    {"cameraZoom", 0, "0%"},     {"windowX", 0, ""},
    {"windowY", 0, ""},          {"windowWidth", 0, ""},
    {"windowHeight", 0, ""},
};

TEST(Preferences, EverySettingStartsAtItsDefault) {
  const Preferences defaults;
  const PlayPreferences play;
  auto store = SettingsStore::inMemory();
  defaults.save(*store);
  play.save(*store);
  // Ties the list above to the two tables: a setting added to either without a line there makes
  // the counts differ.
  EXPECT_EQ(std::size(kDefaults), Preferences::rows().size() + PlayPreferences::rows().size());
  for (const auto& d : kDefaults) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(preferenceText(defaults, play, d.name), d.shown);
    // No default is -1, so a key that save left out reads as -1 here and cannot pass for a stored
    // 0.
    EXPECT_EQ(store->getInt(std::string("settings.") + d.name, -1), d.stored);
  }
}

// Five settings are stored, three of them unusable for different reasons: out of range, wrong
// type, and a number that is not among the choices. The good ones must still load, which shows
// that one bad value does not end the loading.
TEST(Preferences, ABadStoredValueFallsBackWithOneLineNamingIt) {
  auto store = SettingsStore::inMemory();
  store->setInt("settings.musicVolume", 40);     // good
  store->setInt("settings.effectsVolume", 300);  // out of range
  store->setString("settings.vsync", "yes");     // not a number
  store->setInt("settings.frameCap", 45);        // not a cap on offer
  store->setInt("settings.fullscreen", 1);       // good
  store->setInt("Score1", 7);                    // the game's record is not ours
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  Preferences p;
  p.load(*store, log);
  EXPECT_EQ(p.musicVolume, 40);
  EXPECT_TRUE(p.fullscreen);
  const Preferences defaults;
  EXPECT_EQ(p.effectsVolume, defaults.effectsVolume);
  EXPECT_EQ(p.vsync, defaults.vsync);
  EXPECT_EQ(p.frameCap, defaults.frameCap);
  // Exactly three lines: the good values and the foreign Score1 key must not be reported.
  ASSERT_EQ(log.lines().size(), 3u);
  for (const char* key : {"settings.effectsVolume", "settings.vsync", "settings.frameCap"})
    EXPECT_TRUE(logged(log, key)) << key;
}

TEST(Preferences, SavedValuesReadBackAndLeaveTheRecordAlone) {
  auto store = SettingsStore::inMemory();
  store->setInt("Score1", 7);
  Preferences p;
  p.musicVolume = 30;
  p.mute = true;
  // Zero is a choice of its own for the cap, so it must read back as 0 and not be taken for a
  // missing value, which would give 120.
  p.frameCap = 0;
  p.windowWidth = 900;
  p.save(*store);
  Log log;
  Preferences back;
  back.load(*store, log);
  EXPECT_EQ(back.musicVolume, 30);
  EXPECT_TRUE(back.mute);
  EXPECT_EQ(back.frameCap, 0);
  EXPECT_EQ(back.windowWidth, 900);
  EXPECT_EQ(store->getInt("Score1", 0), 7);
}

// Numbers stop at their ends, while the frame cap goes round. The volume starts at 100, so the
// twenty steps up change nothing, and the twenty steps down have to cover the whole way to 0.
TEST(Preferences, StepsStayWithinTheirRange) {
  Preferences p;
  PlayPreferences play;
  for (int i = 0; i < 20; ++i) stepPreference(p, play, "musicVolume", +1);
  EXPECT_EQ(p.musicVolume, 100);
  for (int i = 0; i < 20; ++i) stepPreference(p, play, "musicVolume", -1);
  EXPECT_EQ(p.musicVolume, 0);
  std::vector<std::string> caps;
  for (int i = 0; i < 4; ++i) {
    stepPreference(p, play, "frameCap", +1);
    caps.push_back(preferenceText(p, play, "frameCap"));
  }
  // The cap starts at 120, the last choice, so the first step up wraps to Off and the fourth is
  // back at 120.
  EXPECT_EQ(caps, (std::vector<std::string>{"Off", "30", "60", "120"}));
  std::vector<std::string> zooms;
  for (int i = 0; i < 6; ++i) {
    stepPreference(p, play, "cameraZoom", +1);
    zooms.push_back(preferenceText(p, play, "cameraZoom"));
  }
  // Zoom does not wrap: five steps of 20 lead from 0% to 100%, and the sixth stays there.
  EXPECT_EQ(zooms, (std::vector<std::string>{"20%", "40%", "60%", "80%", "100%", "100%"}));
  // A switch that is on goes off with a step down; the return value says whether the name belongs
  // to a setting, so the unknown "volume" below gives false.
  EXPECT_TRUE(stepPreference(p, play, "ghost", -1));
  EXPECT_FALSE(play.ghost);
  EXPECT_FALSE(stepPreference(p, play, "volume", +1));
}

// A stored value of a preference of play falls back as one of the engine's does.
TEST(Preferences, ABadStoredValueOfPlayFallsBackToo) {
  auto store = SettingsStore::inMemory();
  // 140 is above the 100% where stepping stops, so it falls back to 0. The ghost's stored 0
  // differs from its default of 1, so reading false proves that it was loaded.
  store->setInt("settings.cameraZoom", 140);
  store->setInt("settings.ghost", 0);
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  PlayPreferences play;
  play.load(*store, log);
  EXPECT_EQ(play.cameraZoom, PlayPreferences().cameraZoom);
  EXPECT_FALSE(play.ghost);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(logged(log, "settings.cameraZoom"));
}

// The settings screen has one row for every setting with a label and none for anything else,
// and each row says what its table says.
TEST(Preferences, TheSettingsScreenShowsEveryLabelledRowOfTheTables) {
  test::TestEngine game;
  game.load("glav");
  game.frames(1);
  // The panel is opened before its rows are read, and two frames let it settle.
  game.find("SettingsCanvas").getComponent<SettingsPanel>()->Open();
  game.frames(2);
  std::set<std::string> labelled;
  for (const auto& row : Preferences::rows())
    if (*row.label) labelled.insert(row.name);
  for (const auto& row : PlayPreferences::rows())
    if (*row.label) labelled.insert(row.name);
  // Assists add a row each, with no test for an empty label, unlike the rows of the two tables.
  for (const Assist& a : kAssists) labelled.insert(a.setting);
  std::set<std::string> shown;
  for (const auto& child : game.find("SettingsCanvas/Panel/Box").children()) {
    const SettingsRow* row = child->getComponent<SettingsRow>();
    // The box may hold children that are not setting rows; they are passed over.
    if (!row) continue;
    SCOPED_TRACE(row->setting);
    shown.insert(row->setting);
    ASSERT_NE(row->label, nullptr);
    EXPECT_EQ(row->label->text, settingLabel(row->setting));
    EXPECT_FALSE(row->label->text.empty());
  }
  // Comparing whole sets catches both a labelled setting without a row and a row whose setting has
  // no label.
  EXPECT_EQ(shown, labelled);
}

// The README's table of settings is the rows': every key with its default and what it does.
TEST(Preferences, TheReadmeListsEverySettingOfTheTables) {
  std::ifstream readme(MAZEROLL_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme);
  std::vector<std::string> listed;
  for (std::string line; std::getline(readme, line);) {
    // On a blank line find_first_not_of gives npos, and erasing that many characters just leaves
    // the line empty.
    line.erase(0, line.find_first_not_of(' '));  // the table stands in a list item
    if (line.starts_with("| `settings.")) listed.push_back(line);
  }
  std::vector<std::string> rows;
  // A generic lambda, because the two tables have row and value types of their own. It builds the
  // exact README line, so spacing and wording count; a setting without a label gets an empty third
  // column.
  auto add = [&](const auto& row, const auto& values) {
    rows.push_back(std::string("| `settings.") + row.name + "` | " + std::to_string(row.get(values)) + " | " +
                   (*row.label ? row.label : "") + " | " + row.doc + " |");
  };
  for (const auto& row : Preferences::rows()) add(row, Preferences());
  for (const auto& row : PlayPreferences::rows()) add(row, PlayPreferences());
  // Vectors compare in order, so the README has to list the engine's settings first and those of
  // play after them, each in table order.
  EXPECT_EQ(listed, rows);
}

class Bindings : public ::testing::Test {
 protected:
  // Controls keeps the bindings in static state, so without this a key moved by one test would
  // still be moved in the next.
  void TearDown() override { Controls::resetToDefaults(); }
};

TEST_F(Bindings, TextRoundTripsAndRejectsWhatItCannotRead) {
  const Binding b{{Key::W, Key::Up}, {PadButton::DpadUp}};
  EXPECT_EQ(bindingText(b), "W,Up|DpadUp");
  EXPECT_EQ(bindingFromText("W,Up|DpadUp"), b);
  // The bar is required even when both sides are empty: "|" is a valid binding of nothing, whereas
  // the empty text below is rejected. An unknown name or an empty part between commas rejects the
  // whole text.
  EXPECT_EQ(bindingFromText("|"), Binding{});
  for (const char* bad : {"", "W", "W,Nope|", "W|Nope", "W,,Up|"})
    EXPECT_FALSE(bindingFromText(bad).has_value()) << bad;
}

// The good binding replaces its default although a bad one is stored beside it. "Hyper" names no
// key, so Hint keeps H and is the one that gets a log line.
TEST_F(Bindings, ABadStoredBindingKeepsTheDefaultAndSaysWhich) {
  auto store = SettingsStore::inMemory();
  store->setString("settings.keys.SteerForward", "I|");
  store->setString("settings.keys.Hint", "Hyper|");
  Log log;
  log.setCapture(true);
  log.setQuiet(true);
  loadBindings(*store, log);
  EXPECT_EQ(Controls::binding(Action::SteerForward).keys, (std::vector<Key>{Key::I}));
  EXPECT_EQ(Controls::binding(Action::Hint).keys, (std::vector<Key>{Key::H}));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(logged(log, "settings.keys.Hint"));
}

TEST_F(Bindings, AKeyTakenFromAnotherActionLeavesIt) {
  // The return value is the action that lost the key: K belonged to Damage by default, which is
  // left with no key at all.
  EXPECT_EQ(bindKey(Action::SteerForward, Key::K), Action::Damage);
  EXPECT_EQ(Controls::binding(Action::SteerForward).keys, (std::vector<Key>{Key::K}));
  EXPECT_TRUE(Controls::binding(Action::Damage).keys.empty());
  // Binding a key replaces the action's keys but leaves its pad buttons as they were.
  EXPECT_EQ(Controls::binding(Action::SteerForward).pads, (std::vector<PadButton>{PadButton::DpadUp}));
  EXPECT_EQ(bindPad(Action::Hint, PadButton::DpadUp), Action::SteerForward);
  // No other action held J, so nothing was taken and the result is empty.
  EXPECT_FALSE(bindKey(Action::Hint, Key::J).has_value());
}

}  // namespace
}  // namespace mz
