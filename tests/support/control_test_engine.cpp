// The control area on the engine.

#include "control/control_components.h"
#include "control/controls.h"
#include "support/area_test_engine.h"
#include "support/test_engine.h"

namespace mz::test {

void installTestedAreas(Engine& e) { installControl(e); }

TestEngine::TestEngine(uint64_t seed, std::unique_ptr<SettingsStore> store, std::filesystem::path assetDir)
    : TestEngine(areaEngine(seed, std::move(store), assetDir, installTestedAreas)) {
  // The delegated constructor has finished by now, so engine_ is set and the control area is
  // installed before the controls reach its input.
  Controls::apply(engine_->input());
}

}  // namespace mz::test
