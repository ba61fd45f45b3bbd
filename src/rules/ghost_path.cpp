/*
 * Records positions at a fixed step interval, interpolates between them, and converts them to and
 * from text as whole hundredths.
 */
#include "rules/ghost_path.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace mz {

void GhostPath::sample(long step, Vec3 position) {
  if (step % kStepsPerSample != 0) return;
  // Quantised as stored, so a ghost shown at once and one read back later follow the same way.
  points.push_back(glm::round(position * 100.0f) / 100.0f);
}

Vec3 GhostPath::at(long step) const {
  if (points.empty()) return Vec3(0);
  const long i = step / kStepsPerSample;
  if (step < 0) return points.front();
  // With points for steps 0, 5 and 10, step 7 gives i = 1 and t = 0.4, while step 10 already
  // returns the last point, so points[i + 1] stays in range.
  if (i + 1 >= static_cast<long>(points.size())) return points.back();
  const float t = static_cast<float>(step % kStepsPerSample) / kStepsPerSample;
  return glm::mix(points[i], points[i + 1], t);
}

std::string GhostPath::text() const {
  std::string out;
  char item[64];
  for (const Vec3& p : points) {
    std::snprintf(item, sizeof item, "%s%ld,%ld,%ld", out.empty() ? "" : " ", std::lround(p.x * 100),
                  std::lround(p.y * 100), std::lround(p.z * 100));
    out += item;
  }
  return out;
}

GhostPath GhostPath::parse(const std::string& text) {
  GhostPath path;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    long x = 0, y = 0, z = 0;
    char tail = 0;
    // The extra %c catches trailing characters: "1,2,3" converts three fields and "1,2,3x" four.
    // One bad item discards the whole path.
    if (std::sscanf(item.c_str(), "%ld,%ld,%ld%c", &x, &y, &z, &tail) != 3) return {};
    path.points.push_back(Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) / 100.0f);
  }
  return path;
}

}  // namespace mz
