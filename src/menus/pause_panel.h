#pragma once
// The pause of a level. The pause action (Escape, P, a game pad's Start) opens the panel and
// stops the game, and closes it again (so does a pad's B); so does the window losing focus or being minimised. The panel resumes,
// restarts, opens the settings, or leaves for the level's page or the main menu.

#include "platform/component.h"

#include <string>

namespace mz {

class PausePanel : public Component {
 public:
  Object* panel = nullptr;     // shown while paused
  Object* settings = nullptr;  // holds the settings screen; while it shows, Escape is its own

  bool runsWhilePaused() const override { return true; }
  void start() override;
  void update() override;

  void Pause();
  void Resume();
  void Restart();
  void Settings();
  void Levels();
  void MainMenu();

 private:
  void leaveFor(const std::string& scene);
  bool windowAway_ = false;
};

}  // namespace mz
