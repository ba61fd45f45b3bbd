/*
 * Builds the engine for one area's tests: content and platform first, then the seed, so that
 * whatever the install callback draws at random is already repeatable.
 */
#include "support/area_test_engine.h"

#include "content/content.h"
#include "platform/platform_setup.h"

namespace mz::test {

std::unique_ptr<Engine> areaEngine(uint64_t seed, std::unique_ptr<SettingsStore> store,
                                   const std::filesystem::path& assetDir, void (*install)(Engine&)) {
  auto engine = std::make_unique<Engine>(assetDir);
  registerContent();
  installPlatform(*engine, store ? std::move(store) : SettingsStore::inMemory());
  engine->random().seed(seed);
  install(*engine);
  return engine;
}

}  // namespace mz::test
