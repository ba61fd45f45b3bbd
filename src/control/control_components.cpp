#include "app/game_setup.h"

namespace mz {

void registerControlComponents(Registry& /*registry*/) {}

}  // namespace mz
