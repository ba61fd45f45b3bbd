#pragma once
// What the UI renderer draws, without GL: the sprites an Image can show and where the
// advertisement's close button sits. The engine draws plain shapes and the game's icons, whose
// drawing the game supplies as a shader function; the game names them all (src/content/), and
// the UI model checks scene files against those names (ui_sprites.h).

#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace mz {

// Where the advertisement panel's close button sits on a screen of `screen` pixels.
Rect adCloseButton(Vec2 screen);

// SoftDisc is the map's marks: a disc whose edge fades over its outer fifth. Icon n of the
// game's icon shader is the shape FirstIcon + n.
enum class SpriteShape { Rect, Round, Knob, Panel, Ring, Star, Play, Text, SoftDisc, FirstIcon };
// Adds a sprite name for a shape (to the UI's names too), or gives the name another shape.
void registerSprite(const std::string& name, SpriteShape shape);
// The game's icons: FILE in the shader folder defines UI_ICONS and
// `float uiIcon(int icon, vec2 p, float radius, inout vec3 shade)`, the signed distance in
// pixels of icon number ICON at P from its centre (RADIUS: half the shorter side), and its
// shading; NAMES are its icons in number order.
void registerIcons(const std::string& file, const std::vector<std::string>& names);
// The icon shader's file, "" when the game has none.
const std::string& iconShaderFile();
// The shape of a sprite name (see Image::sprite); "" is a plain rectangle. Names are checked
// when a scene loads, so an unregistered one never gets this far; it would draw a rectangle.
SpriteShape spriteShape(const std::string& sprite);

}  // namespace mz
