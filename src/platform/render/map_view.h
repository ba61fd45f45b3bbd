#pragma once
// A flat map of the ground (world x to the right, world z up), drawn over the 3D view: in a
// screen corner or across the whole screen. The game fills in what the map shows.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mz {

struct MapMark {
  enum class Shape { Disc, Square, Arrow };
  Vec2 at{0};  // world x, z
  Vec4 colour{1};
  float size = 1;  // metres across
  Shape shape = Shape::Disc;
  Vec2 heading{0, 1};  // for arrows: the direction the tip points, world x, z
};

class MapView : public Component {
 public:
  enum class Mode { Hidden, Corner, Full };
  Mode mode = Mode::Corner;
  Vec2 areaMin{0}, areaMax{1};  // the part of the ground the map covers
  float wallWidth = 0.3f;       // metres
  std::vector<std::pair<Vec2, Vec2>> walls;
  std::vector<Vec2> path;      // drawn as a line when it has two points or more
  std::vector<MapMark> marks;  // drawn after the walls and the path, in order
  // A long, narrow ground would make a thin sliver of a corner map: there it shows a window
  // around `focus` instead, at most this many times as long as it is wide.
  Vec2 focus{0};
  float cornerAspect = 1.5f;
  bool hasMoments() const override { return false; }

  // The part of the ground shown in the current mode, as (min, max).
  std::pair<Vec2, Vec2> shownArea() const;
  // Where the map sits on a screen of `screen` pixels (origin bottom-left): x, y, width, height.
  Vec4 screenRect(Vec2 screen) const;
};

}  // namespace mz
