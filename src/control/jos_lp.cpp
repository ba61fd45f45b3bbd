/*
 * Applies one of two stick layouts; each method writes every value the other one writes, so
 * switching needs no knowledge of the previous layout.
 */
#include "control/jos_lp.h"

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace mz {

void JosLP::Josl() {
  Jos = true;
  josL->setActive(true);
  josP->setActive(false);
  dvij->anchoredPosition = Vec2{30, 0};
  cam->anchoredPosition = Vec2{-380, -130};
}

void JosLP::Josp() {
  Jos = false;
  josL->setActive(false);
  josP->setActive(true);
  dvij->anchoredPosition = Vec2{585, 0};
  cam->anchoredPosition = Vec2{-800, -130};
}

}  // namespace mz
