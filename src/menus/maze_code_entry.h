#pragma once
// The code box of a level page: letters and digits typed on the page fill it, Ctrl+V pastes a
// code, Backspace takes the last character back, Enter or its Go button starts the selected
// level on that maze code. A code that is not one, or a level PLAY would refuse, gets a notice
// and starts nothing. A blinking bar shows where the next character goes.

#include <string>

#include "menus/typed_text.h"
#include "platform/core/component.h"

namespace mz {

class MazeCodeEntry : public Component {
 public:
  static constexpr double kBlinkSeconds = TypedText::kBlinkSeconds;
  Object* field = nullptr;  // Text: what has been typed, or the prompt
  Object* play = nullptr;   // the page's PLAY, whose rules decide whether the level may start

  MazeCodeEntry();
  void start() override;
  void update() override;
  void Go();
  // Fills the box as if `code` had been typed into an empty one.
  void type(const std::string& code);
  const std::string& typed() const { return typed_.text(); }

 private:
  void show();
  TypedText typed_;
  bool caretShown_ = true;
};

}  // namespace mz
