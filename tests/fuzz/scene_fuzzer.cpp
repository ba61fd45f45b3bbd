// libFuzzer target: any bytes as one of the game's scene, part or template files (see
// scene_input.h), then the scene that reads it started and played for a few frames with the
// stick held and keys pressed, the way the game runs it. A SceneError is a good answer; a crash,
// a leak, a hang or any other exception is a finding.

#include <cstdint>
#include <string_view>

#include "fuzz_scratch.h"
#include "scene_input.h"
#include "scene_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static mz::fuzz::SceneInputs inputs = [] {
    const std::filesystem::path dir = mz::fuzz::scratchDir("scene");
    std::filesystem::copy(MAZEROLL_ASSET_DIR, dir, std::filesystem::copy_options::recursive);
    return mz::fuzz::SceneInputs(dir);
  }();
  const std::string scene = inputs.apply(std::string_view(reinterpret_cast<const char*>(data), size));
  mz::fuzz::startAndPlay(inputs.dir(), scene);
  inputs.restore();
  return 0;
}
