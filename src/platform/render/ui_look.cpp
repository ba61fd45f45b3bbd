#include "platform/render/ui_look.h"

#include <map>

#include "platform/ui/ui_sprites.h"

namespace mz {
namespace {

std::map<std::string, SpriteShape>& shapes() {
  static std::map<std::string, SpriteShape> all;
  return all;
}

}  // namespace

void registerSprite(const std::string& name, SpriteShape shape) {
  addSpriteName(name);
  shapes()[name] = shape;
}

SpriteShape spriteShape(const std::string& sprite) {
  auto it = shapes().find(sprite);
  return it == shapes().end() ? SpriteShape::Rect : it->second;
}

}  // namespace mz
