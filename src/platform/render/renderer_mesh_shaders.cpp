/*
 * Keeps one compiled program per bit set in a map: a miss turns the bits into #define lines and
 * compiles, and later calls with the same bits return that program.
 */
#include "platform/render/renderer_mesh_shaders.h"

#include <string>

namespace mz {

ShaderProgram& MeshShaders::get(unsigned features) {
  std::unique_ptr<ShaderProgram>& program = programs_[features];
  if (!program) {
    static constexpr std::pair<MeshFeature, const char*> kNames[] = {
        {kWorldUv, "WORLD_UV"}, {kFlatFaces, "FLAT_FACES"}, {kOcclusion, "OCCLUSION"},
        {kGloss, "GLOSS"},      {kEmission, "EMISSION"},    {kGlow, "GLOW"}};
    std::string defines;
    // Bits 0 and 3 (features 9) give "#define WORLD_UV\n#define GLOSS\n".
    for (const auto& [bit, name] : kNames)
      if (features & bit) defines += std::string("#define ") + name + "\n";
    program = std::make_unique<ShaderProgram>(dir_, "mesh", defines);
  }
  return *program;
}

}  // namespace mz
