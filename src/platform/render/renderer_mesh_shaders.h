#pragma once
// The variants of the mesh shader (assets/shaders/mesh.*.glsl), one per set of features a
// batch uses, so that no pixel pays for a feature its mesh or material lacks: llvmpipe shades
// both sides of every branch. Each variant is built on its first use, so start-up builds none.

#include <filesystem>
#include <map>
#include <memory>

#include "platform/render/renderer_gl.h"

namespace mz {

// The features of a batch, as bits; each is a #define of the same name in the shaders.
enum MeshFeature : unsigned {
  kWorldUv = 1u << 0,    // texture in world metres
  kFlatFaces = 1u << 1,  // every face flat and culled from behind: its light is per face
  kOcclusion = 1u << 2,  // darker feet of vertical faces
  kGloss = 1u << 3,      // highlights
  kEmission = 1u << 4,   // part glow, part lit
  kGlow = 1u << 5,       // glow only (a full emission)
};

class MeshShaders {
 public:
  explicit MeshShaders(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // The program of `features`, built now when this is its first use.
  ShaderProgram& get(unsigned features);

 private:
  std::filesystem::path dir_;
  std::map<unsigned, std::unique_ptr<ShaderProgram>> programs_;
};

}  // namespace mz
