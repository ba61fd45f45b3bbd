/*
 * Finds a setting by name in the engine's preferences, then in the play preferences, with assists
 * kept apart as bits in the settings store. SettingsRow reads its value afresh every frame, so a
 * step or a reset shows without any message between them. SettingsPanel shares Escape with the
 * keys and online pages on its own object: they are asked first, and holdsEscape() answers for all
 * three.
 */
#include "menus/settings_panel.h"

#include "control/play_preferences.h"
#include "menus/keys_panel.h"
#include "menus/menu_keys.h"
#include "menus/online_panel.h"
#include "platform/core/engine.h"
#include "platform/core/text_mark.h"
#include "platform/store/settings_prefs.h"
#include "platform/ui/ui.h"
#include "rules/assists.h"

namespace mz {

std::string settingLabel(const std::string& s) {
  if (const auto* row = findSetting(Preferences::rows(), s)) return row->label;
  if (const auto* row = findSetting(PlayPreferences::rows(), s)) return row->label;
  if (const Assist* assist = assistNamed(s)) return assist->name;
  return "";
}

std::string preferenceText(const Preferences& p, const PlayPreferences& play, const std::string& s) {
  // An empty label marks a setting without a row on the screen, so its value is left out too.
  if (const auto* row = findSetting(Preferences::rows(), s)) return *row->label ? row->text(p) : "";
  if (const auto* row = findSetting(PlayPreferences::rows(), s)) return *row->label ? row->text(play) : "";
  return "";
}

// Changes only the objects passed in; saving them is left to the caller.
bool stepPreference(Preferences& p, PlayPreferences& play, const std::string& s, int d) {
  if (const auto* row = findSetting(Preferences::rows(), s))
    row->stepBy(p, d);
  else if (const auto* row = findSetting(PlayPreferences::rows(), s))
    row->stepBy(play, d);
  else
    return false;
  return true;
}

void SettingsPanel::start() { panel->setActive(false); }

void SettingsPanel::update() {
  if (shareHint)
    shareHint->text = playPreferences(engine()).shareRuns
                          ? N_("Your finished runs (replays) and board name go to the board server")
                          : N_("Share my runs is off: nothing is sent");
  const long frame = engine().time().frameCount;
  // A sub-page that holds Escape keeps it, so one press does not close the whole screen as well.
  if (auto* keys = object().getComponent<KeysPanel>(); keys && keys->holdsEscape()) return;
  if (auto* online = object().getComponent<OnlinePanel>(); online && online->holdsEscape()) return;
  if (panel->activeSelf() && frame != openedFrame_ && backPressed(engine().input())) {
    Close();
    // Set here and not in Close(), so only closing by Escape or Back claims the rest of the frame.
    closedFrame_ = frame;
  }
}

bool SettingsPanel::holdsEscape() const {
  if (auto* keys = object().getComponent<KeysPanel>(); keys && keys->holdsEscape()) return true;
  if (auto* online = object().getComponent<OnlinePanel>(); online && online->holdsEscape()) return true;
  return panel->activeSelf() || closedFrame_ == engine().time().frameCount;
}

void SettingsPanel::Open() {
  panel->setActive(true);
  openedFrame_ = engine().time().frameCount;
}

void SettingsPanel::Close() {
  if (auto* online = object().getComponent<OnlinePanel>()) online->Close();
  panel->setActive(false);
  if (auto* keys = object().getComponent<KeysPanel>()) keys->Close();
}

void SettingsPanel::ResetDefaults() {
  Preferences& p = engine().preferences();
  // The window's place is not a choice made here.
  Preferences defaults;
  defaults.windowX = p.windowX;
  defaults.windowY = p.windowY;
  defaults.windowWidth = p.windowWidth;
  defaults.windowHeight = p.windowHeight;
  // p refers to the engine's own preferences, so the assignment replaces the live values before
  // they are saved.
  p = defaults;
  p.save(engine().store());
  PlayPreferences& play = playPreferences(engine());
  play = PlayPreferences();
  play.save(engine().store());
  // No bits set: every assist is off.
  setAssists(engine().store(), 0);
}

void SettingsRow::start() {
  if (label) label->text = settingLabel(setting);
}

void SettingsRow::update() {
  if (!value) return;
  if (const Assist* assist = assistNamed(setting))
    value->text = (assistsOn(engine().store()) & assist->bit) ? "On" : "Off";
  else
    value->text = preferenceText(engine().preferences(), playPreferences(engine()), setting);
}

void SettingsRow::Less() { step(-1); }
void SettingsRow::More() { step(+1); }

void SettingsRow::step(int direction) {
  if (const Assist* assist = assistNamed(setting)) {
    // Less and More both flip the bit, whatever the direction: 5 ^ 4 gives 1, and 1 ^ 4 gives 5.
    setAssists(engine().store(), assistsOn(engine().store()) ^ assist->bit);
    return;
  }
  stepPreference(engine().preferences(), playPreferences(engine()), setting, direction);
  // stepPreference does not tell which table held the name, so both sets are saved.
  engine().preferences().save(engine().store());
  playPreferences(engine()).save(engine().store());
}

}  // namespace mz
