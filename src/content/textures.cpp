// The game's procedural textures. Most are light detail that the material's colour tints; "ball",
// "lava", "fire" and "coin" carry their own colours.

#include "content/content.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/renderer_textures.h"

namespace mz {
namespace {

// Gives a lattice point a repeatable value from 0 to 1, both included, out of 16 bits of the mixed
// integer. The arithmetic is unsigned so that overflow wraps instead of being undefined.
float hash(int x, int y, int seed) {
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
               static_cast<unsigned>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Value noise with a lattice of `cells` per texture side, wrapping so the texture tiles.
float noise(float u, float v, int cells, int seed) {
  const float x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  // Indexes wrap into 0..cells-1, negative ones too: with 4 cells, 4 becomes 0 and -1 becomes 3,
  // so the right edge meets the left.
  auto at = [&](int i, int j) {
    return hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
  };
  // Smoothstep weights are flat at both ends, which hides creases along the lattice lines: 0.25
  // becomes about 0.16, and 0.5 stays 0.5.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// The weights add up to 1, so the sum stays within 0..1 as each octave does. It uses seed, seed +
// 1 and seed + 2.
float fbm(float u, float v, int seed) {
  return 0.5f * noise(u, v, 4, seed) + 0.3f * noise(u, v, 8, seed + 1) + 0.2f * noise(u, v, 16, seed + 2);
}

Vec3 grey(float g) { return Vec3(g); }

}  // namespace

void registerTextures() {
  registerTexture("checker", [](float u, float v) {
    // At u 0.75, v 0.25 the sum is 1 + 0, an odd square and so the darker one.
    const bool odd = (static_cast<int>(u * 2) + static_cast<int>(v * 2)) % 2;
    return grey((odd ? 0.78f : 1.0f) - 0.08f * fbm(u, v, 3));
  });
  registerTexture("bricks", [](float u, float v) {
    const float rows = 4, cols = 2;
    const float row = std::floor(v * rows);
    // Odd rows shift by half a brick.
    const float bu = u * cols + (static_cast<int>(row) % 2) * 0.5f;
    const float fu = bu - std::floor(bu), fv = v * rows - row;
    // A brick spans 1/2 of the texture across but 1/4 up, so the factors 8 and 4 make the joints
    // equally thick: the 0.12 limit below is 0.0075 of the texture either way.
    const float mortar = std::min(std::min(fu, 1 - fu) * 8, std::min(fv, 1 - fv) * 4);
    const float shade = 0.82f + 0.18f * hash(static_cast<int>(std::floor(bu)), static_cast<int>(row), 7) -
                        0.12f * fbm(u, v, 9);
    return grey(mortar < 0.12f ? 0.55f : shade);
  });
  registerTexture("tiles", [](float u, float v) {
    const float fu = u * 2 - std::floor(u * 2), fv = v * 2 - std::floor(v * 2);
    const float edge = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
    // The bevel reaches full brightness 0.04 of a tile in from the edge, since 0.04 * 25 = 1.
    const float bevel = std::clamp(edge * 25, 0.0f, 1.0f);
    return grey((0.62f + 0.38f * bevel) * (0.94f + 0.06f * fbm(u, v, 5)));
  });
  registerTexture("grass", [](float u, float v) {
    const float n = fbm(u, v, 11), blades = noise(u, v, 32, 12);
    return Vec3(0.75f + 0.25f * n, 0.85f + 0.15f * blades, 0.7f + 0.2f * n);
  });
  registerTexture("stone", [](float u, float v) { return grey(0.7f + 0.3f * fbm(u, v, 21)); });
  registerTexture("wood", [](float u, float v) {
    // Twelve half-waves give six bands over v; a whole number of periods keeps the top and bottom
    // edges matching.
    const float rings = std::sin((v * 12 + 2.5f * fbm(u, v, 31)) * 3.14159f);
    return Vec3(0.85f, 0.7f, 0.5f) * (0.8f + 0.2f * rings);
  });
  registerTexture("ball", [](float u, float v) {
    // Eight coloured and white segments with a white band: a roll shows at a glance.
    const bool coloured = static_cast<int>(u * 8) % 2 == 0 && std::abs(v - 0.5f) > 0.08f;
    return coloured ? Vec3(0.95f, 0.3f, 0.22f) : Vec3(0.97f);
  });
  registerTexture("lava", [](float u, float v) {
    // Glowing cracks between dark cooling crust.
    const float n = fbm(u, v, 41);
    // A crack is hottest where the noise is exactly 0.5 and is gone once it differs by 1/9.
    const float crack = 1 - std::clamp(std::abs(n - 0.5f) * 9, 0.0f, 1.0f);
    const float heat = std::clamp(crack + 0.35f * noise(u, v, 8, 43), 0.0f, 1.0f);
    return glm::mix(Vec3(0.35f, 0.05f, 0.02f), Vec3(1.0f, 0.85f, 0.3f), heat);
  });
  registerTexture("fire", [](float u, float v) {
    const float n = fbm(u, v, 51);
    // Heat is at least 0.72 at v = 0 and falls to 0 at v = 1, leaving plain dark red there.
    const float heat = std::clamp(1.2f * (1 - v) * (0.6f + 0.6f * n), 0.0f, 1.0f);
    return glm::mix(Vec3(0.8f, 0.1f, 0.0f), Vec3(1.0f, 0.95f, 0.5f), heat);
  });
  registerTexture("coin", [](float u, float v) {
    const float du = u - 0.5f, dv = v - 0.5f;
    const float r = std::sqrt(du * du + dv * dv);
    const float ring = (r > 0.36f && r < 0.42f) ? 0.78f : 1.0f;
    return Vec3(1.0f, 0.82f, 0.3f) * ring * (0.9f + 0.1f * fbm(u, v, 61));
  });
}

}  // namespace mz
