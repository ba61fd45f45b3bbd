#pragma once
// The settings screen, from the main menu and the pause panel. Each row names one setting of the
// tables of preferences (the engine's, platform/store/settings_prefs.h, and the game's of play,
// control/play_preferences.h) or of the assists (rules/assists.h), shows the label and the value
// the table gives and steps it with its two buttons; a change applies at once and is saved.
// Escape or Back closes the screen.

#include <string>

#include "platform/core/component.h"

namespace mz {

class Text;

class SettingsPanel : public Component {
 public:
  Object* panel = nullptr;
  Text* shareHint = nullptr;  // what "Share my runs" sends, in one sentence

  bool runsWhilePaused() const override { return true; }
  void start() override;
  void update() override;
  void Open();
  void Close();
  void ResetDefaults();
  // Whether Escape is the screen's in this frame: it shows, or it just closed on Escape.
  bool holdsEscape() const;

 private:
  long openedFrame_ = -1;  // the Escape that opened the screen does not close it
  long closedFrame_ = -1;
};

class SettingsRow : public Component {
 public:
  std::string setting;  // a row's name: "musicVolume", "mute", "frameCap" …
  Text* label = nullptr;
  Text* value = nullptr;

  bool runsWhilePaused() const override { return true; }
  void start() override;
  void update() override;
  void Less();
  void More();

 private:
  void step(int direction);
};

struct Preferences;
struct PlayPreferences;
// The label of a setting's row, "" for an unknown name.
std::string settingLabel(const std::string& setting);
// The text a preference shows on the settings screen, "" for one without a row there.
std::string preferenceText(const Preferences& p, const PlayPreferences& play, const std::string& setting);
// Steps a preference one notch down (-1) or up (+1); false for an unknown name.
bool stepPreference(Preferences& p, PlayPreferences& play, const std::string& setting, int direction);

}  // namespace mz
