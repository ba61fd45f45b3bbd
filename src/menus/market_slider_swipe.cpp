#include "menus/market_slider_swipe.h"

#include <charconv>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace mz {
namespace {

// A float in its shortest general decimal form: 200, 0.5, -300.
std::string shortest(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

}  // namespace

void MarketSliderSwipe::ContentUIHandler() {
  Log& log = engine().log();
  contentChildCount = static_cast<float>(contentPanel->object().children().size());
  log.info("Content child " + shortest(contentChildCount));
  cardPanelUIWidth = cardPanelRect->rect().size.x;
  log.info("cardPanelWidth" + shortest(cardPanelUIWidth));
  auto* group = contentPanel->object().getComponent<HorizontalLayoutGroup>();
  cardPanelSpacingValue = group ? group->spacing : 0;
  log.info("cardPanelSpacingValue" + shortest(cardPanelSpacingValue));
  contentUIWidth = (cardPanelUIWidth + cardPanelSpacingValue) * contentChildCount - 300;
  log.info(shortest(contentUIWidth));
  contentPanel->setLayoutSize({contentUIWidth, contentPanel->rect().size.y});
}

}  // namespace mz
