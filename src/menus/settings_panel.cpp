#include "menus/settings_panel.h"

#include <algorithm>
#include <iterator>

#include "menus/keys_panel.h"
#include "menus/menu_keys.h"
#include "platform/core/engine.h"
#include "platform/store/settings_prefs.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_language.h"
#include "rules/assists.h"

namespace mz {
namespace {

std::string onOff(bool v) { return v ? "On" : "Off"; }

int stepWithin(int v, int direction, int step, int low, int high) {
  return std::clamp(v + direction * step, low, high);
}

int nextFrameCap(int cap, int direction) {
  const int* begin = std::begin(Preferences::kFrameCaps);
  const int n = static_cast<int>(std::size(Preferences::kFrameCaps));
  const int at = static_cast<int>(std::find(begin, begin + n, cap) - begin);
  return begin[((at < n ? at : 0) + direction + n) % n];
}

}  // namespace

std::string preferenceText(const Preferences& p, const std::string& s) {
  if (s == "musicVolume") return std::to_string(p.musicVolume);
  if (s == "effectsVolume") return std::to_string(p.effectsVolume);
  if (s == "mute") return onOff(p.mute);
  if (s == "fullscreen") return onOff(p.fullscreen);
  if (s == "vsync") return onOff(p.vsync);
  if (s == "frameCap") return p.frameCap ? std::to_string(p.frameCap) : "Off";
  if (s == "showFps") return onOff(p.showFps);
  if (s == "minimap") return onOff(p.minimap);
  if (s == "ghost") return onOff(p.ghost);
  if (s == "shareRuns") return onOff(p.shareRuns);
  if (s == "cameraZoom") return std::to_string(p.cameraZoom) + "%";
  return "";
}

bool stepPreference(Preferences& p, const std::string& s, int d) {
  if (s == "musicVolume")
    p.musicVolume = stepWithin(p.musicVolume, d, 10, 0, 100);
  else if (s == "effectsVolume")
    p.effectsVolume = stepWithin(p.effectsVolume, d, 10, 0, 100);
  else if (s == "mute")
    p.mute = !p.mute;
  else if (s == "fullscreen")
    p.fullscreen = !p.fullscreen;
  else if (s == "vsync")
    p.vsync = !p.vsync;
  else if (s == "frameCap")
    p.frameCap = nextFrameCap(p.frameCap, d);
  else if (s == "showFps")
    p.showFps = !p.showFps;
  else if (s == "minimap")
    p.minimap = !p.minimap;
  else if (s == "ghost")
    p.ghost = !p.ghost;
  else if (s == "shareRuns")
    p.shareRuns = !p.shareRuns;
  else if (s == "cameraZoom")
    p.cameraZoom = stepWithin(p.cameraZoom, d, 20, 0, 100);
  else
    return false;
  return true;
}

void SettingsPanel::start() { panel->setActive(false); }

void SettingsPanel::update() {
  if (shareHint)
    shareHint->text = engine().preferences().shareRuns
                          ? N_("Your finished runs (replays) and board name go to the board server")
                          : N_("Share my runs is off: nothing is sent");
  const long frame = engine().time().frameCount;
  if (auto* keys = object().getComponent<KeysPanel>(); keys && keys->holdsEscape()) return;
  if (panel->activeSelf() && frame != openedFrame_ && backPressed(engine().input())) {
    Close();
    closedFrame_ = frame;
  }
}

bool SettingsPanel::holdsEscape() const {
  if (auto* keys = object().getComponent<KeysPanel>(); keys && keys->holdsEscape()) return true;
  return panel->activeSelf() || closedFrame_ == engine().time().frameCount;
}

void SettingsPanel::Open() {
  panel->setActive(true);
  openedFrame_ = engine().time().frameCount;
}

void SettingsPanel::Close() {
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
  p = defaults;
  p.save(engine().store());
  setAssists(engine().store(), 0);
}

void SettingsRow::update() {
  if (!value) return;
  if (const Assist* assist = assistNamed(setting))
    value->text = onOff(assistsOn(engine().store()) & assist->bit);
  else
    value->text = preferenceText(engine().preferences(), setting);
}

void SettingsRow::Less() { step(-1); }
void SettingsRow::More() { step(+1); }

void SettingsRow::step(int direction) {
  if (const Assist* assist = assistNamed(setting)) {
    setAssists(engine().store(), assistsOn(engine().store()) ^ assist->bit);
    return;
  }
  stepPreference(engine().preferences(), setting, direction);
  engine().preferences().save(engine().store());
}

}  // namespace mz
