#pragma once
// The code box of a level page: letters and digits typed on the page fill it, Backspace takes
// the last one back, Enter or its Go button starts the selected level on that maze code. A
// code that is not one, or a level PLAY would refuse, gets a notice and starts nothing.

#include <string>

#include "platform/core/component.h"

namespace mz {

class MazeCodeEntry : public Component {
 public:
  Object* field = nullptr;  // Text: what has been typed, or the prompt
  Object* play = nullptr;   // the page's PLAY, whose rules decide whether the level may start

  void start() override;
  void update() override;
  void Go();
  const std::string& typed() const { return typed_; }

 private:
  void show();
  std::string typed_;
};

}  // namespace mz
