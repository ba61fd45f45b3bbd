#include "app/game_setup.h"

namespace mz {

void registerLevelComponents(Registry& /*registry*/) {}

}  // namespace mz
