/*
 * Keeps the player's preferences of play in one table that drives their defaults, loading and
 * saving alike. Constructing the struct fills it from the fallbacks, and load then works on that
 * filled struct.
 */
#include "control/play_preferences.h"

#include "platform/core/engine.h"
#include "platform/core/text_mark.h"

namespace mz {
namespace {

using P = PlayPreferences;
// A bool goes through toggle and an int through number. A member without a row would get no
// default and never be saved. For cameraZoom, five steps of 20 lead from the fallback 0 to the
// maximum 100.
constexpr SettingRow<P> kRows[] = {
    {.name = "minimap",
     .toggle = &P::minimap,
     .fallback = 1,
     .label = N_("Minimap"),
     .doc = "the maze's map in a corner of a level (also N)"},
    {.name = "cameraZoom",
     .number = &P::cameraZoom,
     .fallback = 0,
     .max = 100,
     .step = 20,
     .unit = "%",
     .label = N_("Camera zoom (out)"),
     .doc = "where a level's camera starts: 0 follows the ball, 100 overlooks the maze"},
    {.name = "ghost",
     .toggle = &P::ghost,
     .fallback = 1,
     .label = N_("Ghost ball"),
     .doc = "the best run on the same maze rolls alongside as a ghost ball"},
    {.name = "shareRuns",
     .toggle = &P::shareRuns,
     .fallback = 0,
     .label = N_("Share my runs"),
     .doc = "finished runs go to the board server, and its boards are shown"},
};

}  // namespace

std::span<const SettingRow<PlayPreferences>> PlayPreferences::rows() { return kRows; }

// The members have no initialisers of their own, so they would be indeterminate without this call.
PlayPreferences::PlayPreferences() { resetSettings(rows(), *this); }

void PlayPreferences::load(const SettingsStore& store, Log& log) { loadSettings(rows(), *this, store, log); }

void PlayPreferences::save(SettingsStore& store) const { saveSettings(rows(), *this, store); }

void installPlayPreferences(Engine& engine) {
  engine.parts()
      .give<PlayPreferences>(std::make_unique<PlayPreferences>())
      .load(engine.store(), engine.log());
}

PlayPreferences& playPreferences(const Engine& engine) { return engine.get<PlayPreferences>(); }

}  // namespace mz
