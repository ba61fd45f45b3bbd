/*
 * Keeps the table from sprite names to shapes and the icon shader's file name, filled by
 * registration and read by lookups.
 */
#include "platform/render/ui_look.h"

#include <map>

#include "platform/ui/ui_sprites.h"

namespace mz {
namespace {

// Built on first use, so registering works even during static initialisation.
std::map<std::string, SpriteShape>& shapes() {
  static std::map<std::string, SpriteShape> all;
  return all;
}

std::string& iconFile() {
  static std::string file;
  return file;
}

}  // namespace

void registerSprite(const std::string& name, SpriteShape shape) {
  addSpriteName(name);
  shapes()[name] = shape;
}

void registerIcons(const std::string& file, const std::vector<std::string>& names) {
  iconFile() = file;
  // List order sets the shape: with FirstIcon at 9, names[2] gets 11.
  for (std::size_t i = 0; i < names.size(); ++i)
    registerSprite(names[i],
                   static_cast<SpriteShape>(static_cast<int>(SpriteShape::FirstIcon) + static_cast<int>(i)));
}

const std::string& iconShaderFile() { return iconFile(); }

SpriteShape spriteShape(const std::string& sprite) {
  auto it = shapes().find(sprite);
  return it == shapes().end() ? SpriteShape::Rect : it->second;
}

}  // namespace mz
