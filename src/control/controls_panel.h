#pragma once
// The list of every action and its keys and pad buttons, so no key surprises a player. Opens by
// itself at the first level a player starts (remembered in the settings), and on the Controls
// action or the "?" button; a click on it closes it.

#include <string>

#include "platform/component.h"

namespace mz {

class Text;

class ControlsPanel : public Component {
 public:
  static constexpr const char* kShownOnceKey = "ControlsPanelShown";

  Object* Panel = nullptr;
  Text* Body = nullptr;

  void start() override;
  void update() override;
  void Toggle();
  bool shown() const;
};

// The panel's text: one line per action, then the controls that are not bindings.
std::string controlsText();

}  // namespace mz
