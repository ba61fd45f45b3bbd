#pragma once
// The list of every action and its keys and pad buttons, so no key surprises a player. Opens by
// itself at the first level a player starts (remembered in the settings), and on the Controls
// action, the "?" button or the pause panel's Controls; a click on it closes it. It shows above the
// pause panel and works while paused. In a run played back from its recording it opens and closes
// as it did for the player, so the recorded clicks and keys meet it as they did, but it is not
// drawn: the list is help for whoever plays, and the watcher sees the run instead.

#include <string>

#include "platform/core/component.h"

namespace mz {

class Text;

class ControlsPanel : public Component {
 public:
  static constexpr const char* kShownOnceKey = "ControlsPanelShown";

  Object* Panel = nullptr;
  Text* Body = nullptr;

  bool runsWhilePaused() const override { return true; }
  void start() override;
  // Before the scene starts: the run is a recording played back.
  void playBack() { playedBack_ = true; }
  void update() override;
  void Toggle();
  void Close();
  bool shown() const;

 private:
  bool playedBack_ = false;
};

// The panel's text: one line per action, then the controls that are not bindings.
std::string controlsText();

}  // namespace mz
