#pragma once

#include <string>

#include "platform/core/math.h"

namespace mz {

// A text of the last frame as drawn: what the scene says, what the player reads, and how it sat
// in its rectangle (the language tests read these).
struct DrawnText {
  std::string english;
  std::string shown;
  int askedPixels = 0;
  int pixels = 0;  // smaller than asked when shrunk to fit
  Vec2 corner{0};  // the rectangle's corner on the screen
  Vec2 box{0};     // the rectangle
  Vec2 size{0};    // the drawn text's image: as wide as the rectangle once it wraps
  Vec2 ink{0};     // left and right edge of its drawn pixels, from the rectangle's left side
  int lines = 0;
};

}  // namespace mz
