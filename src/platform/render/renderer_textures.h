#pragma once
// Procedural textures by name, made at start-up: the engine knows only "" (plain white); the
// game registers its looks (src/content/). Every look should tile seamlessly.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace mz {

constexpr int kTextureSize = 128;

// The colour at (u, v) in [0, 1)².
using TextureShader = std::function<Vec3(float u, float v)>;

// Adds a look, or replaces the one of that name. Register before scenes load: material files
// are checked against the names.
void registerTexture(const std::string& name, TextureShader shade);
// RGBA8 rows of kTextureSize × kTextureSize. Throws std::invalid_argument for a name nobody
// registered.
std::vector<uint8_t> makeTexturePixels(const std::string& name);
// "" and every registered name, in the order they were registered.
const std::vector<std::string>& textureNames();

}  // namespace mz
