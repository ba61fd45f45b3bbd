#include "app/game_setup.h"

namespace mz {

void registerRulesComponents(Registry& /*registry*/) {}

}  // namespace mz
