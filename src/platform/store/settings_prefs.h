#pragma once
// The player's preferences of sound, display and window. They live in the settings store under
// keys of their own ("settings.…"), apart from the game record; a stored value the table does not
// allow falls back to its default with one log line naming the key. Code changes them and calls
// save(); the window and the sound output apply them every frame. The game keeps its own
// preferences of play beside these, in a table of the same rows.

#include <span>

#include "platform/store/setting_rows.h"

namespace mz {

class Log;
class SettingsStore;

struct Preferences {
  static constexpr int kFrameCaps[] = {30, 60, 120, 0};  // 0: no cap

  int musicVolume, effectsVolume;  // 0 … 100
  bool mute, fullscreen, vsync;
  int frameCap;  // one of kFrameCaps
  bool showFps;
  // The window when it was last not fullscreen; 0 size: never stored.
  int windowX, windowY, windowWidth, windowHeight;

  // Every member, with its default, range and meaning.
  static std::span<const SettingRow<Preferences>> rows();

  Preferences();  // the defaults of the rows
  void load(const SettingsStore& store, Log& log);
  // Writes every value; unchanged ones cost the store nothing.
  void save(SettingsStore& store) const;
};

}  // namespace mz
