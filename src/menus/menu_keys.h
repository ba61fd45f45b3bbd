#pragma once
// Escape in the menus. On a page it goes back the way the page's back control does; on the
// main menu it asks before quitting (Escape again or "No" stays).

#include "platform/core/component.h"

namespace mz {

class Input;

// Escape, or a game pad's B: back, close, cancel.
bool backPressed(const Input& input);

class EscapeBack : public Component {
 public:
  Object* back = nullptr;  // the control Escape presses

  void update() override;
};

class QuitConfirm : public Component {
 public:
  Object* panel = nullptr;     // "Quit the game?" with Yes and No
  Object* settings = nullptr;  // holds the settings screen; while it shows, Escape is its own

  void start() override;
  void update() override;
  void Ask();
  void Yes();
  void No();

 private:
  long askedFrame_ = -1;
};

}  // namespace mz
