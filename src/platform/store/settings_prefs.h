#pragma once
// The player's preferences: sound, display, camera and window. They live in the settings store
// under keys of their own ("settings.…"), apart from the game record; a stored value out of its
// range falls back to its default with one log line naming the key. Game code changes them and
// calls save(); the window and the sound output apply them every frame.

#include <string>

namespace mz {

class Log;
class SettingsStore;

struct Preferences {
  static constexpr int kFrameCaps[] = {30, 60, 120, 0};  // 0: no cap

  int musicVolume = 100;    // 0 … 100
  int effectsVolume = 100;  // 0 … 100
  bool mute = false;
  bool fullscreen = false;
  bool vsync = true;
  int frameCap = 120;  // one of kFrameCaps
  bool showFps = false;
  bool minimap = true;
  bool ghost = true;   // the best run on the same maze rolls alongside as a ghost ball
  // Finished runs go to the board server and its boards are asked for; nothing is sent before
  // the player turns this on.
  bool shareRuns = false;
  int cameraZoom = 0;  // where a level's camera starts: 0 follows the ball, 100 overlooks the maze
  // The window when it was last not fullscreen; 0 size: never stored.
  int windowX = 0, windowY = 0, windowWidth = 0, windowHeight = 0;

  void load(const SettingsStore& store, Log& log);
  // Writes every value; unchanged ones cost the store nothing.
  void save(SettingsStore& store) const;
};

}  // namespace mz
