/*
 * Shows both buttons at normal size at start; a choice enlarges its own button, puts the other
 * back to 1, then loads that page's scene.
 */
#include "menus/glav.h"

#include "platform/core/engine.h"

namespace mz {

void glav::start() {
  Perehod->setActive(false);
  me1->setLocalScale({1, 1, 1});
  me2->setLocalScale({1, 1, 1});
}

void glav::Menu() {
  me1->setLocalScale({1.2f, 1.2f, 1});
  me2->setLocalScale({1, 1, 1});
  engine().loadScene("Menu");
}

void glav::Menu2() {
  me2->setLocalScale({1.2f, 1.2f, 1});
  me1->setLocalScale({1, 1, 1});
  engine().loadScene("Menu2");
}

}  // namespace mz
