#pragma once
// One line on the main menu and the HUD for as long as progress is not being saved, saying why
// (a settings file that is a link, a folder that cannot be locked or written, a full disk).

#include <string>

#include "platform/core/component.h"

namespace mz {

class Text;

class SavingNotice : public Component {
 public:
  Text* text = nullptr;

  bool runsWhilePaused() const override { return true; }
  void update() override;

 private:
  std::string shown_;
};

}  // namespace mz
