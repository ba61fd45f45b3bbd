// The menus area on rules, control and level.

#include "control/control_components.h"
#include "control/controls.h"
#include "level/level_components.h"
#include "menus/menus_components.h"
#include "rules/rules_components.h"
#include "support/area_test_engine.h"
#include "support/test_engine.h"

namespace mz::test {

// Puts level, control and rules in place before the menus that stand on them. Of the menus only
// the components are registered here.
void installTestedAreas(Engine& e) {
  installLevel(e);
  installControl(e);
  installRules(e);
  registerMenusComponents(e.registry());
}

TestEngine::TestEngine(uint64_t seed, std::unique_ptr<SettingsStore> store, std::filesystem::path assetDir)
    : TestEngine(areaEngine(seed, std::move(store), assetDir, installTestedAreas)) {
  // Needs the engine that the delegated constructor has just built and quieted.
  Controls::apply(engine_->input());
}

}  // namespace mz::test
