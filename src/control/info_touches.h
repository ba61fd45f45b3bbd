#pragma once
// Holds the texts and controllers of two touch sticks for display; no behaviour of its own.

#include "platform/core/component.h"

namespace mz {

class SimpleTouchController;
class Text;

class InfoTouches : public Component {
 public:
  Text* leftText = nullptr;
  Text* rightText = nullptr;
  SimpleTouchController* leftController = nullptr;
  SimpleTouchController* rightController = nullptr;

  bool hasMoments() const override { return false; }
};

}  // namespace mz
