#pragma once
// The main menu: two buttons, one per level-select page.

#include "platform/core/component.h"

namespace mz {

class glav : public Component {
 public:
  Object* me1 = nullptr;
  Object* me2 = nullptr;
  Object* Perehod = nullptr;

  void start() override;
  void Menu();
  void Menu2();
};

}  // namespace mz
