#include "app/game_setup.h"

namespace mz {

void registerMazeComponents(Registry& /*registry*/) {}

}  // namespace mz
