/*
 * Keeps the engine's paused flag and the panel's visibility in step, driven by the keys, the
 * panel's buttons and the window going away. Each frame asks the innermost screen first: settings,
 * then the controls list, then the pause itself, so one Escape press closes one layer. Leaving
 * goes through a scene load, and the new scene starts unpaused.
 */
#include "menus/pause_panel.h"

#include "control/controls.h"
#include "control/controls_panel.h"
#include "level/level_scene.h"
#include "menus/menu_keys.h"
#include "menus/settings_panel.h"
#include "platform/core/engine.h"
#include "rules/watching.h"

namespace mz {

void PausePanel::start() { panel->setActive(false); }

void PausePanel::update() {
  const App& app = engine().app();
  const bool away = !app.windowFocused || app.windowMinimised;
  // A watched run pauses where its recording did, whatever the window does meanwhile.
  if (away && !windowAway_ && !Watching::active) Pause();
  // Remembered so that only the change to away pauses: a player who resumes while the window is
  // still unfocused is not paused again.
  windowAway_ = away;
  // The settings screen still holds Escape in the frame it closed on it, so the same press cannot
  // also resume the game.
  if (auto* screen = settings ? settings->getComponent<SettingsPanel>() : nullptr;
      screen && screen->holdsEscape())
    return;
  const Input& in = engine().input();
  // Over a running game the list does not take the key: the press falls through to Pause(), which
  // closes the list.
  if (ControlsPanel* list = controlsPanel(); list && list->shown() && engine().paused()) {
    if (Controls::pressed(in, Action::Pause) || backPressed(in)) list->Close();
    return;
  }
  if (Controls::pressed(in, Action::Pause)) {
    if (engine().paused())
      Resume();
    else
      Pause();
  } else if (engine().paused() && backPressed(in)) {
    Resume();
  }
}

// The controls list a level may have shown by itself gives way to the panel.
void PausePanel::Pause() {
  engine().setPaused(true);
  panel->setActive(true);
  if (ControlsPanel* list = controlsPanel()) list->Close();
}

void PausePanel::Resume() {
  engine().setPaused(false);
  panel->setActive(false);
  if (ControlsPanel* list = controlsPanel()) list->Close();
  if (auto* screen = settings ? settings->getComponent<SettingsPanel>() : nullptr) screen->Close();
}

void PausePanel::Restart() { leaveFor(engine().sceneName()); }

void PausePanel::Settings() {
  if (auto* screen = settings ? settings->getComponent<SettingsPanel>() : nullptr) screen->Open();
}

void PausePanel::Controls() {
  if (ControlsPanel* list = controlsPanel(); list && !list->shown()) list->Toggle();
}

// Level 20 goes back to "Menu", level 21 to "Menu2".
void PausePanel::Levels() { leaveFor(levelOfScene(engine().sceneName()) > 20 ? "Menu2" : "Menu"); }

void PausePanel::MainMenu() { leaveFor("glav"); }

// The next scene starts running; nothing of this one moves meanwhile.
void PausePanel::leaveFor(const std::string& scene) { engine().loadScene(scene); }

ControlsPanel* PausePanel::controlsPanel() const {
  return controls ? controls->getComponent<ControlsPanel>() : nullptr;
}

}  // namespace mz
