#pragma once
// Sizes the content panel of a horizontal card strip to its cards and gaps, less a margin.

#include "platform/core/component.h"

namespace mz {

class RectTransform;

class MarketSliderSwipe : public Component {
 public:
  RectTransform* contentPanel = nullptr;
  RectTransform* cardPanelRect = nullptr;
  float contentChildCount = 0;
  float cardPanelUIWidth = 0;
  float contentUIWidth = 0;
  float cardPanelSpacingValue = 0;

  void ContentUIHandler();
};

}  // namespace mz
