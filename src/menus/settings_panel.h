#pragma once
// The settings screen, from the main menu and the pause panel. Each row names one preference
// and steps it with its two buttons; a change applies at once and is saved. Escape or Back
// closes the screen.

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
  std::string setting;  // a preference name: "musicVolume", "mute", "frameCap" …
  Text* value = nullptr;

  bool runsWhilePaused() const override { return true; }
  void update() override;
  void Less();
  void More();

 private:
  void step(int direction);
};

// The text a preference shows, "" for an unknown name.
struct Preferences;
std::string preferenceText(const Preferences& p, const std::string& setting);
// Steps a preference one notch down (-1) or up (+1); false for an unknown name.
bool stepPreference(Preferences& p, const std::string& setting, int direction);

}  // namespace mz
