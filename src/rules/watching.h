#pragma once
// Watching a stored run: the Records view asks for one by its id, the game's replay session
// plays it in place of the player's input and, at its end, returns to the page it came from.
// Process-wide, as the request outlives the page scene that made it.

#include <optional>
#include <string>

namespace mz {

struct Watching {
  static inline std::optional<long long> requested;  // a run of the runs table to watch
  static inline bool active = false;                 // a stored run is playing back
  static inline std::string date;                    // when the watched run was played
  static inline bool reopenRecords = false;          // the page opens its Records view again
  static void reset() {
    requested.reset();
    active = false;
    date.clear();
    reopenRecords = false;
  }
};

}  // namespace mz
