/*
 * Keeps a table of named colour functions and bakes one into RGBA pixels on request. The map finds
 * a function, while the separate name list remembers registration order.
 */
#include "platform/render/renderer_textures.h"

#include <map>
#include <stdexcept>

namespace mz {
namespace {

struct Looks {
  std::vector<std::string> names{""};
  std::map<std::string, TextureShader> shaders{{"", [](float, float) { return Vec3(1); }}};
};

Looks& looks() {
  // Built on first use, so registration works even during static initialisation.
  static Looks all;
  return all;
}

}  // namespace

void registerTexture(const std::string& name, TextureShader shade) {
  Looks& l = looks();
  // Replacing a look keeps its place in the list and adds no duplicate.
  if (!l.shaders.count(name)) l.names.push_back(name);
  l.shaders[name] = std::move(shade);
}

const std::vector<std::string>& textureNames() { return looks().names; }

std::vector<uint8_t> makeTexturePixels(const std::string& name) {
  auto it = looks().shaders.find(name);
  if (it == looks().shaders.end()) throw std::invalid_argument("no texture is registered as '" + name + "'");
  const TextureShader& shade = it->second;
  constexpr int N = kTextureSize;
  std::vector<uint8_t> pixels(N * N * 4);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      // Samples pixel centres, the first at 0.5 / 128. Clamping comes first because converting an
      // out-of-range float to a byte is undefined.
      const Vec3 c = glm::clamp(shade((x + 0.5f) / N, (y + 0.5f) / N), Vec3(0), Vec3(1));
      uint8_t* p = &pixels[(y * N + x) * 4];
      p[0] = static_cast<uint8_t>(c.r * 255);
      p[1] = static_cast<uint8_t>(c.g * 255);
      p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = 255;
    }
  return pixels;
}

}  // namespace mz
