#pragma once
// The frame counter in a corner, shown while the preference asks for it (F3 or settings).

#include "platform/core/component.h"

namespace mz {

class Text;

class FpsCounter : public Component {
 public:
  Text* text = nullptr;

  bool runsWhilePaused() const override { return true; }
  void update() override;
};

}  // namespace mz
