#include "app/game_setup.h"

namespace mz {

void registerMenusComponents(Registry& /*registry*/) {}

}  // namespace mz
