#pragma once
// The player's preferences of play, beside the engine's of sound and display and in rows of the
// same kind (platform/store/setting_rows.h): the minimap, where the camera starts, the ghost,
// sharing runs with a board server.
// The engine holds them for the game as a part; they are loaded with the game's engine.

#include <span>

#include "platform/store/setting_rows.h"

namespace mz {

class Engine;
class Log;
class SettingsStore;

struct PlayPreferences {
  bool minimap;
  int cameraZoom;  // where a level's camera starts: 0 follows the ball, 100 overlooks the maze
  bool ghost;      // the best run on the same maze rolls alongside as a ghost ball
  // Finished runs go to the board server and its boards are asked for; nothing is sent before
  // the player turns this on.
  bool shareRuns;

  // Every member, with its default, range and meaning.
  static std::span<const SettingRow<PlayPreferences>> rows();

  PlayPreferences();  // the defaults of the rows
  void load(const SettingsStore& store, Log& log);
  // Writes every value; unchanged ones cost the store nothing.
  void save(SettingsStore& store) const;
};

// Gives ENGINE the player's preferences of play, read from its store.
void installPlayPreferences(Engine& engine);
PlayPreferences& playPreferences(const Engine& engine);

}  // namespace mz
