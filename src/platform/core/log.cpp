/*
 * Escapes control characters, and sends log lines to memory, a standard stream, both or neither.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace mz {

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so UTF-8 bytes from 0x80 up pass unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      out += c;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
  }
  return out;
}

void Log::write(Level level, const std::string& text) {
  // Comes before the return, so quiet lines are still captured.
  if (capture_) lines_.push_back({level, text});
  if (quiet_ || (level == Level::Info && !printInfo_)) return;
  std::FILE* out = level == Level::Error ? stderr : stdout;
  std::fprintf(out, "%s%s\n", level == Level::Error ? "error: " : "", text.c_str());
  std::fflush(out);
}

bool Log::contains(const std::string& text) const {
  // Only a whole captured line matches, not part of one.
  for (const auto& l : lines_)
    if (l.text == text) return true;
  return false;
}

}  // namespace mz
