#include "platform/core/float_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace mz {

std::string shortestText(float v) {
  char buf[32];
#if defined(__cpp_lib_to_chars)
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
#else
  // Standard libraries without the floating-point to_chars: the fewest significant digits
  // that read back exactly (nine always do for a float).
  for (int digits = 1;; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (digits >= 9 || std::strtof(buf, nullptr) == v) return buf;
  }
#endif
}

namespace {

template <class T>
bool parseWhole(std::string_view text, T& value) {
#if defined(__cpp_lib_to_chars)
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
#else
  // from_chars reads no leading blanks or plus sign; strtod would.
  if (text.empty() || text.size() > 64 || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])))
    return false;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const T v = std::is_same_v<T, float> ? std::strtof(copy.c_str(), &end) : std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  value = v;
  return true;
#endif
}

}  // namespace

bool parseFloat(std::string_view text, float& value) { return parseWhole(text, value); }
bool parseFloat(std::string_view text, double& value) { return parseWhole(text, value); }

}  // namespace mz
