#pragma once
// The table of named materials, assets/materials.json, read into materials() at start-up:
//   { "wall": { "color": [r, g, b, a], "texture": "bricks", "emission": 0,
//               "floats": { "_Glossiness": 0.1, "_UvScale": 0.5 } }, … }
// Floats the renderer reads: "_Glossiness" (0 … 1 highlight), "_UvScale" (texture repeats per
// metre), "_Pulse" (how much a glowing material breathes), and the sky's "_Rotation".

#include <filesystem>

namespace mz {

class MaterialLibrary;

// A missing file changes nothing; a malformed one throws std::runtime_error naming the file
// and the material.
void loadMaterials(const std::filesystem::path& file, MaterialLibrary& library);

}  // namespace mz
