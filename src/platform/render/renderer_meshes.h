#pragma once
// The meshes of the game, made in code. Every mesh fits the unit cube around its origin
// unless said otherwise, so an object's scale is its size in metres:
//   "box"       1 × 1 × 1
//   "sphere"    diameter 1, 192 triangles (llvmpipe transforms vertices on the CPU)
//   "cylinder"  diameter 1, height 1, upright
//   "tile"      1 × 1 square in the x-z plane at y = 0, facing up
//   "quad"      1 × 1 square in the x-y plane, facing -z (towards a camera looking along +z)
// Triangles wind counter-clockwise around their outward normal in world space.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace mz {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  Vec3 boundsMin{0}, boundsMax{0};
};

// The mesh of a name; unknown names give the box.
MeshData makeMesh(const std::string& name);
const std::vector<std::string>& meshNames();

}  // namespace mz
