#pragma once
// Procedural textures by kind, made at start-up: every one tiles seamlessly. Most are light
// detail that the material's colour tints; "ball", "lava", "fire" and "coin" carry their own colours.
//   "" (plain white), "ball", "checker", "bricks", "tiles", "grass", "stone", "wood", "lava", "fire", "coin"

#include <cstdint>
#include <string>
#include <vector>

namespace mz {

constexpr int kTextureSize = 128;

// RGBA8 rows of kTextureSize × kTextureSize; an unknown kind gives plain white.
std::vector<uint8_t> makeTexturePixels(const std::string& kind);
// The kinds above, "" included.
const std::vector<std::string>& textureNames();

}  // namespace mz
