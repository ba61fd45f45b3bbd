#pragma once
// Floats as text and back, the same with every standard library (some lack the floating-point
// to_chars and from_chars).

#include <string>
#include <string_view>

namespace mz {

// The shortest decimal text that reads back to the same value: 200, 0.5, -300.
std::string shortestText(float v);
// True when the whole of `text` is a number, which is then in `value`.
bool parseFloat(std::string_view text, float& value);
bool parseFloat(std::string_view text, double& value);

}  // namespace mz
