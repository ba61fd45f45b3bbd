#include "platform/core/log.h"

#include <cstdio>

namespace mz {

void Log::write(Level level, const std::string& text) {
  if (capture_) lines_.push_back({level, text});
  if (quiet_ || (level == Level::Info && !printInfo_)) return;
  std::FILE* out = level == Level::Error ? stderr : stdout;
  std::fprintf(out, "%s%s\n", level == Level::Error ? "error: " : "", text.c_str());
  std::fflush(out);
}

bool Log::contains(const std::string& text) const {
  for (const auto& l : lines_)
    if (l.text == text) return true;
  return false;
}

}  // namespace mz
