#pragma once
// Assists a player may turn on in the settings, all off by default: a slower game, no damage,
// and the way to the exit shown from the start. A run made with one keeps its time but earns
// no medal and goes to no online board (the runs table keeps its assists).
//
// Every assist is one row of kAssists: its settings key and its bit in a run's assists.

#include <array>
#include <string>

#include "platform/ui/ui_language.h"

namespace mz {

class SettingsStore;

struct Assist {
  const char* setting;  // the settings row's name, and the key "settings.<setting>"
  const char* name;     // what the settings row says
  int bit;
  bool changesPlay;  // it changes what happens in a run, so a replay must carry it
};

inline constexpr int kAssistSlower = 1, kAssistNoDamage = 2, kAssistShowTheWay = 4;
inline constexpr std::array<Assist, 3> kAssists{{
    {"assistSlower", N_("Slower game (half speed)"), kAssistSlower, false},
    {"assistNoDamage", N_("No damage"), kAssistNoDamage, true},
    {"assistShowTheWay", N_("Show the way to the exit"), kAssistShowTheWay, false},
}};
// The game runs this many of its fixed frames per frame of real time with the slower game on.
inline constexpr float kSlowerGameSpeed = 0.5f;

// The assists turned on in the settings, as bits.
int assistsOn(const SettingsStore& store);
void setAssists(SettingsStore& store, int bits);
// The ones of them a replay must carry.
int assistsChangingPlay(const SettingsStore& store);
// The row of `setting`, or nullptr.
const Assist* assistNamed(const std::string& setting);

}  // namespace mz
