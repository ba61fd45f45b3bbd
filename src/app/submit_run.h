#pragma once
// `mazeroll --submit FILE --server URL --name NAME`: sends one replay to a board server, signed
// with the player's key (kept in the data folder's store, made on first use), and waits for the
// server to have played it again.

#include "app/options.h"

namespace mz {

// Prints "accepted: rank R of N" (returns 0) or "refused: REASON" (non-zero: 1 refused by the
// server, 7 no answer from it).
int submitRun(const Options& options);

}  // namespace mz
