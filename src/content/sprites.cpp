// The game's names for the UI's sprite shapes, and its icons (drawn by ui_icons.glsl).

#include "content/content.h"

#include <utility>

#include "platform/render/ui_look.h"

namespace mz {

void registerSprites() {
  const std::pair<const char*, SpriteShape> sprites[]{
      {"round", SpriteShape::Round},   {"circle", SpriteShape::Round}, {"dot", SpriteShape::Round},
      {"knob", SpriteShape::Knob},     {"panel", SpriteShape::Panel},  {"button", SpriteShape::Panel},
      {"rounded", SpriteShape::Panel}, {"bar", SpriteShape::Panel},    {"ring", SpriteShape::Ring},
      {"star", SpriteShape::Star},     {"play", SpriteShape::Play}};
  for (const auto& [name, shape] : sprites) registerSprite(name, shape);
  registerIcons("ui_icons.glsl", {"coin", "heart", "lock"});
}

}  // namespace mz
