#include "platform/store/settings_prefs.h"

#include "platform/core/text_mark.h"

namespace mz {
namespace {

using P = Preferences;
// The window's place has no line on the settings screen: it is where the player left the window.
constexpr SettingRow<P> kRows[] = {
    {.name = "musicVolume",
     .number = &P::musicVolume,
     .fallback = 100,
     .max = 100,
     .step = 10,
     .label = N_("Music volume"),
     .doc = "the music's loudness, 0 to 100"},
    {.name = "effectsVolume",
     .number = &P::effectsVolume,
     .fallback = 100,
     .max = 100,
     .step = 10,
     .label = N_("Effects volume"),
     .doc = "the sound effects' loudness, 0 to 100"},
    {.name = "mute", .toggle = &P::mute, .fallback = 0, .label = N_("Mute"), .doc = "no sound at all"},
    {.name = "fullscreen",
     .toggle = &P::fullscreen,
     .fallback = 0,
     .label = N_("Fullscreen (F11)"),
     .doc = "the window fills the screen (also F11 and Alt+Enter)"},
    {.name = "vsync",
     .toggle = &P::vsync,
     .fallback = 1,
     .label = N_("Vsync"),
     .doc = "frames wait for the display's refresh"},
    {.name = "frameCap",
     .number = &P::frameCap,
     .fallback = 120,
     .choices = P::kFrameCaps,
     .label = N_("Frame cap"),
     .doc = "at most this many frames a second: 30, 60, 120 or 0 (off)"},
    {.name = "showFps",
     .toggle = &P::showFps,
     .fallback = 0,
     .label = N_("FPS counter (F3)"),
     .doc = "the frames a second in a corner (also F3)"},
    {.name = "windowX",
     .number = &P::windowX,
     .min = -100000,
     .max = 100000,
     .doc = "the window frame's left edge when last not fullscreen"},
    {.name = "windowY",
     .number = &P::windowY,
     .min = -100000,
     .max = 100000,
     .doc = "the window frame's top edge"},
    {.name = "windowWidth",
     .number = &P::windowWidth,
     .max = 100000,
     .doc = "the window's width, 0 until it was first kept"},
    {.name = "windowHeight", .number = &P::windowHeight, .max = 100000, .doc = "the window's height"},
};

}  // namespace

std::span<const SettingRow<Preferences>> Preferences::rows() { return kRows; }

Preferences::Preferences() { resetSettings(rows(), *this); }

void Preferences::load(const SettingsStore& store, Log& log) { loadSettings(rows(), *this, store, log); }

void Preferences::save(SettingsStore& store) const { saveSettings(rows(), *this, store); }

}  // namespace mz
