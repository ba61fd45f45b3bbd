#pragma once
// The time now in UTC as text, for what the store stamps: a run's date, a damaged file's name.

#include <string>

namespace mz {

// strftime's FORMAT of the UTC time now: "%Y-%m-%d %H:%M:%S" for a run, "%Y%m%d-%H%M%S" in a name.
std::string utcNow(const char* format);

}  // namespace mz
