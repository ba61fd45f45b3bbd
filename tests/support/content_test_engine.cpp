// The game's looks and sounds on the engine layer, and nothing of play.

#include "support/area_test_engine.h"
#include "support/test_engine.h"

namespace mz::test {

void installTestedAreas(Engine&) {}  // areaEngine registers the looks

TestEngine::TestEngine(uint64_t seed, std::unique_ptr<SettingsStore> store, std::filesystem::path assetDir)
    : TestEngine(areaEngine(seed, std::move(store), assetDir, installTestedAreas)) {}

}  // namespace mz::test
