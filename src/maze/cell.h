#pragma once
// The cell template's handles on its own pieces, so the maze builder can switch walls per cell.

#include "platform/core/component.h"

namespace mz {

class Object;

class Cell final : public Component {
 public:
  Object* floor = nullptr;       // left as the template has it
  Object* WallLeft = nullptr;    // along the cell's left side
  Object* WallBottom = nullptr;  // along the cell's bottom side

  bool hasMoments() const override { return false; }
};

}  // namespace mz
