/*
 * Formats the current UTC time with strftime; a result too long for the buffer comes back empty.
 */
#include "platform/store/utc_time.h"

#include <ctime>

namespace mz {

std::string utcNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  const size_t n = std::strftime(text, sizeof text, format, &utc);
  return std::string(text, n);
}

}  // namespace mz
