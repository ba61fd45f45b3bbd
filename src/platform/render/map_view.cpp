#include "platform/render/map_view.h"

#include <algorithm>

namespace mz {

std::pair<Vec2, Vec2> MapView::shownArea() const {
  const Vec2 area = glm::max(areaMax - areaMin, Vec2(1e-3f));
  if (mode == Mode::Full) return {areaMin, areaMax};
  const Vec2 size = glm::min(area, Vec2(std::min(area.x, area.y) * cornerAspect));
  const Vec2 low = glm::clamp(focus - size / 2.0f, areaMin, areaMax - size);
  return {low, low + size};
}

Vec4 MapView::screenRect(Vec2 screen) const {
  const auto [shownMin, shownMax] = shownArea();
  const Vec2 area = glm::max(shownMax - shownMin, Vec2(1e-3f));
  if (mode == Mode::Full) {
    // As large as fits with a margin, the ground's proportions kept.
    const float scale = std::min(screen.x * 0.92f / area.x, screen.y * 0.86f / area.y);
    const Vec2 size = area * scale;
    return {(screen.x - size.x) / 2, (screen.y - size.y) / 2, size.x, size.y};
  }
  // Top left, under the score and the pause button, above the on-screen stick; sized by the
  // screen's shorter side, so a portrait screen keeps it as small as a landscape one does.
  const float side = std::min(screen.x, screen.y);
  const float scale = side * 0.3f / std::max(area.x, area.y);
  const Vec2 size = area * scale;
  const float margin = side * 0.03f;
  return {margin, screen.y - side * 0.26f - size.y, size.x, size.y};
}

}  // namespace mz
