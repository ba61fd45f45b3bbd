/*
 * Turns a map's walls, path and marks, given in world metres, into coloured screen-space quads
 * handed to the UI renderer. One scale and one offset carry world points to pixels, and small
 * lambdas build each shape from them. Quads are added back to front, so the order of the blocks
 * decides what covers what. The backdrops go in unclipped, and everything after them is cut to the
 * shown area.
 */
#include "platform/render/renderer_minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/render/map_view.h"
#include "platform/render/renderer_ui.h"

namespace mz {
namespace {

constexpr Vec4 kBackdrop{0.06f, 0.08f, 0.14f, 0.72f};
constexpr Vec4 kFullBackdrop{0.03f, 0.04f, 0.08f, 0.88f};
constexpr Vec4 kWall{0.78f, 0.86f, 1.0f, 1};
constexpr Vec4 kPath{1.0f, 0.9f, 0.2f, 0.9f};

// A quarter turn that keeps the length: (2, 0) becomes (0, 2).
Vec2 perpendicular(Vec2 v) { return {-v.y, v.x}; }

}  // namespace

void drawMap(const MapView& map, const RenderView& view, UiRenderer& ui) {
  if (map.mode == MapView::Mode::Hidden) return;
  const Vec4 rect = map.screenRect(view.screen);
  const Vec2 origin{rect.x, rect.y}, size{rect.z, rect.w};
  const auto shown = map.shownArea();
  const Vec2 shownMin = shown.first, shownMax = shown.second;  // named, so the lambdas below can capture them
  const float scale =
      size.x / std::max(shownMax.x - shownMin.x, 1e-3f);  // pixels per metre; the rect keeps the proportions
  auto toScreen = [&](Vec2 world) { return origin + (world - shownMin) * scale; };
  // Whole pixels, as a scissor box would cut them.
  const Vec2 clipMin = glm::trunc(origin);
  // Min and max corner: an origin of 10.6 and a size of 99.2 keep pixels 10 to 110.
  const Vec4 shownPixels{clipMin, clipMin + glm::ceil(size)};
  // The quad lambda captures this pointer by reference, so setting it later clips only the quads
  // added from then on.
  const Vec4* clip = nullptr;  // for the quads added next
  auto quad = [&](Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec4 colour, bool disc = false) {
    ui.drawQuad({a, b, c, d}, colour, disc, clip);
  };
  auto strip = [&](Vec2 a, Vec2 b, float width, Vec4 colour) {
    const Vec2 pa = toScreen(a), pb = toScreen(b);
    const float length = glm::length(pb - pa);
    // Too short to have a direction; dividing by this length would give infinities or NaNs.
    if (length < 1e-3f) return;
    // Both vectors are half a width long, and the strip runs on by that much at both ends, so
    // strips meeting at a corner leave no notch. From (0, 0) to (10, 0) at width 4 it covers (-2,
    // -2) to (12, 2).
    const Vec2 along = (pb - pa) / length * (width / 2), side = perpendicular(along);
    quad(pa - along - side, pb + along - side, pb + along + side, pa - along + side, colour);
  };

  if (map.mode == MapView::Mode::Full)
    quad({0, 0}, {view.screen.x, 0}, view.screen, {0, view.screen.y}, kFullBackdrop);
  const float pad = 0.04f * std::max(size.x, size.y);
  quad(origin - pad, origin + Vec2(size.x + pad, -pad), origin + size + pad,
       origin + Vec2(-pad, size.y + pad), kBackdrop);
  clip = &shownPixels;  // what follows stays inside the shown area

  const float wall = std::max(1.5f, map.wallWidth * scale);
  for (const auto& [a, b] : map.walls) strip(a, b, wall, kWall);
  // Written as i + 1 because size() - 1 would wrap around for an empty path.
  for (size_t i = 0; i + 1 < map.path.size(); ++i)
    strip(map.path[i], map.path[i + 1], std::max(2.0f, wall * 1.6f), kPath);

  for (const MapMark& m : map.marks) {
    const Vec2 c = toScreen(m.at);
    // The size is a width in metres, halved to a radius; the floor of 3 pixels keeps marks visible
    // on a large maze.
    const float r = std::max(3.0f, m.size * scale / 2);
    switch (m.shape) {
      case MapMark::Shape::Disc:
        quad(c + Vec2(-r, -r), c + Vec2(r, -r), c + Vec2(r, r), c + Vec2(-r, r), m.colour, true);
        break;
      case MapMark::Shape::Square:
        quad(c + Vec2(-r, -r), c + Vec2(r, -r), c + Vec2(r, r), c + Vec2(-r, r), m.colour);
        break;
      case MapMark::Shape::Arrow: {
        // A zero heading cannot be normalized, so such an arrow points up the map's second axis.
        const Vec2 tip = glm::length(m.heading) > 1e-5f ? glm::normalize(m.heading) : Vec2(0, 1);
        const Vec2 side = perpendicular(tip);
        // A kite: the tip far ahead, the tail notched in.
        quad(c + tip * r * 1.6f, c - tip * r + side * r, c - tip * r * 0.3f, c - tip * r - side * r,
             m.colour);
        break;
      }
    }
  }
}

}  // namespace mz
