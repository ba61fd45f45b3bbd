#pragma once
// What the UI renderer draws, without GL: the sprites an Image can show (the UI model checks
// scene files against these names) and where the advertisement's close button sits.

#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace mz {

// Where the advertisement panel's close button sits on a screen of `screen` pixels.
Rect adCloseButton(Vec2 screen);

// The look of a sprite name (see Image::sprite); unknown names draw a plain rectangle.
enum class SpriteShape { Rect, Round, Knob, Panel, Coin, Heart, Lock, Ring, Star, Play, Text };
SpriteShape spriteShape(const std::string& sprite);
// The sprite names a scene may give an Image; "" is a plain rectangle.
const std::vector<std::string>& spriteNames();

}  // namespace mz
