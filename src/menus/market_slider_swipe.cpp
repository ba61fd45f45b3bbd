/*
 * Works out the content width from the number of children, the card width and the layout spacing,
 * then sets it and keeps the height. Five cards of 200 with gaps of 20 give 220 * 5 - 300 = 800.
 * It measures when called, so changed cards need another call.
 */
#include "menus/market_slider_swipe.h"

#include "platform/core/engine.h"
#include "platform/core/float_text.h"
#include "platform/ui/ui.h"

namespace mz {
void MarketSliderSwipe::ContentUIHandler() {
  Log& log = engine().log();
  contentChildCount = static_cast<float>(contentPanel->object().children().size());
  log.info("Content child " + shortestText(contentChildCount));
  cardPanelUIWidth = cardPanelRect->rect().size.x;
  log.info("cardPanelWidth" + shortestText(cardPanelUIWidth));
  auto* group = contentPanel->object().getComponent<HorizontalLayoutGroup>();
  cardPanelSpacingValue = group ? group->spacing : 0;
  log.info("cardPanelSpacingValue" + shortestText(cardPanelSpacingValue));
  contentUIWidth = (cardPanelUIWidth + cardPanelSpacingValue) * contentChildCount - 300;
  log.info(shortestText(contentUIWidth));
  contentPanel->setLayoutSize({contentUIWidth, contentPanel->rect().size.y});
}

}  // namespace mz
