#pragma once
// Watching a stored run: the Records view asks for one by its id, the game's replay session
// plays it in place of the player's input and, at its end, returns to the page it came from.
// Process-wide, as the request outlives the page scene that made it.

#include <optional>
#include <string>

namespace mz {

struct Watching {
  static inline std::optional<long long> requested;  // a run of the runs table to watch
  // A run of an online board to watch: its number there, and the board it was listed on.
  struct BoardRun {
    long long run = 0;
    int level = 0;
    std::string code;
    std::string name;   // whose it is
    bool race = false;  // raced as the ghost instead of watched
  };
  static inline std::optional<BoardRun> requestedBoardRun;
  static inline std::string whose;           // the watched board run's player; empty for the player's own
  static inline bool active = false;         // a stored run is playing back
  static inline std::string date;            // when the watched run was played
  static inline bool reopenRecords = false;  // the page opens its Records view again
  static inline bool reopenBoards = false;   // … or its Boards view
  // The watcher's controls: held still, played 1, 2 or 4 times as fast; how far it has come.
  static inline bool held = false;
  static inline int speed = 1;
  static inline float progress = 0;  // 0 at the start, 1 at the recorded end
  static void reset() {
    held = false;
    speed = 1;
    progress = 0;
    requested.reset();
    requestedBoardRun.reset();
    whose.clear();
    active = false;
    date.clear();
    reopenRecords = false;
    reopenBoards = false;
  }
};

}  // namespace mz
