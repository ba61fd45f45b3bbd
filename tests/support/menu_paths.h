#pragma once
// Where the level pages keep their scrolling strip of level buttons.

#include <string>

namespace mz::test {

inline const std::string kLevelStrip = "Canvas/Scroll/Strip";

}  // namespace mz::test
