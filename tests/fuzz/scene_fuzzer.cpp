// libFuzzer target: any bytes as a scene file, loaded and built the way the game loads a scene
// (the shipped bases, parts and templates beside it). A SceneError is a good answer; a crash,
// a leak or a hang is a finding.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "app/game_setup.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_loader.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped assets whose scenes/fuzz.json each input replaces.
const fs::path& assetCopy() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("mazeroll-fuzz-scene-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::copy(MAZEROLL_ASSET_DIR, d, fs::copy_options::recursive);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = assetCopy();
  {
    std::ofstream(dir / "scenes" / "fuzz.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), size);
  }
  mz::EngineConfig config;
  config.assetDir = dir;
  config.seed = 1;
  auto engine = mz::makeGameEngine(std::move(config));
  engine->log().setCapture(true);
  engine->log().setQuiet(true);
  try {
    engine->loadSceneNow("fuzz");
  } catch (const mz::SceneError&) {
  }
  return 0;
}
