#pragma once
// What the UI renderer draws, without GL: the sprites an Image can show and where the
// advertisement's close button sits. The engine draws the shapes; the game names them
// (src/content/), and the UI model checks scene files against those names (ui_sprites.h).

#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace mz {

// Where the advertisement panel's close button sits on a screen of `screen` pixels.
Rect adCloseButton(Vec2 screen);

// SoftDisc is the map's marks: a disc whose edge fades over its outer fifth.
enum class SpriteShape { Rect, Round, Knob, Panel, Coin, Heart, Lock, Ring, Star, Play, Text, SoftDisc };
// Adds a sprite name for a shape (to the UI's names too), or gives the name another shape.
void registerSprite(const std::string& name, SpriteShape shape);
// The shape of a sprite name (see Image::sprite); "" is a plain rectangle. Names are checked
// when a scene loads, so an unregistered one never gets this far; it would draw a rectangle.
SpriteShape spriteShape(const std::string& sprite);

}  // namespace mz
