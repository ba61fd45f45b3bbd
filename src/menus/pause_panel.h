#pragma once
// The pause of a level. The pause action (Escape, P, a game pad's Start) opens the panel and
// stops the game, and closes it again (so does a pad's B); so does the window losing focus or being
// minimised. The panel resumes, restarts, opens the settings or the controls list, or leaves for the level's
// page or the main menu. The controls list shows above the panel; Escape closes it first and the game stays
// paused.

#include "platform/core/component.h"

#include <string>

namespace mz {

class ControlsPanel;

class PausePanel : public Component {
 public:
  Object* panel = nullptr;     // shown while paused
  Object* settings = nullptr;  // holds the settings screen; while it shows, Escape is its own
  Object* controls = nullptr;  // holds the controls list

  bool runsWhilePaused() const override { return true; }
  void start() override;
  void update() override;

  void Pause();
  void Resume();
  void Restart();
  void Settings();
  void Controls();
  void Levels();
  void MainMenu();

 private:
  void leaveFor(const std::string& scene);
  ControlsPanel* controlsPanel() const;
  bool windowAway_ = false;
};

}  // namespace mz
