// The player's preferences and key bindings in the store: what reads back, what falls back.

#include <gtest/gtest.h>

#include "control/bindings_store.h"
#include "menus/settings_panel.h"
#include "platform/core/log.h"
#include "platform/store/settings_prefs.h"
#include "platform/store/settings_store.h"

namespace mz {
namespace {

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
    {"musicVolume", 100, "100"}, {"effectsVolume", 100, "100"}, {"mute", 0, "Off"},
    {"fullscreen", 0, "Off"},    {"vsync", 1, "On"},            {"frameCap", 120, "120"},
    {"showFps", 0, "Off"},       {"minimap", 1, "On"},          {"ghost", 1, "On"},
    {"shareRuns", 0, "Off"},     {"cameraZoom", 0, "0%"},       {"windowX", 0, ""},            {"windowY", 0, ""},
    {"windowWidth", 0, ""},      {"windowHeight", 0, ""},
};

TEST(Preferences, EverySettingStartsAtItsDefault) {
  const Preferences defaults;
  auto store = SettingsStore::inMemory();
  defaults.save(*store);
  for (const auto& d : kDefaults) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(preferenceText(defaults, d.name), d.shown);
    EXPECT_EQ(store->getInt(std::string("settings.") + d.name, -1), d.stored);
  }
}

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

TEST(Preferences, StepsStayWithinTheirRange) {
  Preferences p;
  for (int i = 0; i < 20; ++i) stepPreference(p, "musicVolume", +1);
  EXPECT_EQ(p.musicVolume, 100);
  for (int i = 0; i < 20; ++i) stepPreference(p, "musicVolume", -1);
  EXPECT_EQ(p.musicVolume, 0);
  std::vector<std::string> caps;
  for (int i = 0; i < 4; ++i) {
    stepPreference(p, "frameCap", +1);
    caps.push_back(preferenceText(p, "frameCap"));
  }
  EXPECT_EQ(caps, (std::vector<std::string>{"Off", "30", "60", "120"}));
  EXPECT_FALSE(stepPreference(p, "volume", +1));
}

class Bindings : public ::testing::Test {
 protected:
  void TearDown() override { Controls::resetToDefaults(); }
};

TEST_F(Bindings, TextRoundTripsAndRejectsWhatItCannotRead) {
  const Binding b{{Key::W, Key::Up}, {PadButton::DpadUp}};
  EXPECT_EQ(bindingText(b), "W,Up|DpadUp");
  EXPECT_EQ(bindingFromText("W,Up|DpadUp"), b);
  EXPECT_EQ(bindingFromText("|"), Binding{});
  for (const char* bad : {"", "W", "W,Nope|", "W|Nope", "W,,Up|"})
    EXPECT_FALSE(bindingFromText(bad).has_value()) << bad;
}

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
  EXPECT_EQ(bindKey(Action::SteerForward, Key::K), Action::Damage);
  EXPECT_EQ(Controls::binding(Action::SteerForward).keys, (std::vector<Key>{Key::K}));
  EXPECT_TRUE(Controls::binding(Action::Damage).keys.empty());
  EXPECT_EQ(Controls::binding(Action::SteerForward).pads, (std::vector<PadButton>{PadButton::DpadUp}));
  EXPECT_EQ(bindPad(Action::Hint, PadButton::DpadUp), Action::SteerForward);
  EXPECT_FALSE(bindKey(Action::Hint, Key::J).has_value());
}

}  // namespace
}  // namespace mz
