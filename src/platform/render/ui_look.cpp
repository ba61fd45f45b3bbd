/*
 * Maps sprite names to shapes in one table shared by the whole program, built on first use.
 */
#include "platform/render/ui_look.h"

#include <map>

namespace mz {
namespace {

struct Sprites {
  std::vector<std::string> names;
  std::map<std::string, SpriteShape> shapes;
};

Sprites& sprites() {
  static Sprites all;
  return all;
}

}  // namespace

void registerSprite(const std::string& name, SpriteShape shape) {
  Sprites& s = sprites();
  // The list keeps the order of first registration without duplicates; giving a known name another
  // shape changes only the map.
  if (!s.shapes.count(name)) s.names.push_back(name);
  s.shapes[name] = shape;
}

SpriteShape spriteShape(const std::string& sprite) {
  auto it = sprites().shapes.find(sprite);
  return it == sprites().shapes.end() ? SpriteShape::Rect : it->second;
}

const std::vector<std::string>& spriteNames() { return sprites().names; }

}  // namespace mz
