/*
 * Generates the named meshes as vertex and index lists. makeMesh() picks a builder, and finish()
 * then corrects triangle winding and measures bounds, so the builders need only get positions and
 * normals right. Flat faces own their vertices, because a shared one could carry only a single
 * normal.
 */
#include "platform/render/renderer_meshes.h"

#include <cmath>

namespace mz {
namespace {

constexpr float kPi = 3.14159265f;

// u and v are half edges, and their order decides the facing: the normal is u × v. For the tile,
// (0, 0, 0.5) × (0.5, 0, 0) points along +y.
void addQuad(MeshData& m, Vec3 center, Vec3 u, Vec3 v) {
  const Vec3 n = glm::normalize(glm::cross(u, v));
  // Indices count from the quad's first vertex, so quads can be appended to a mesh that already
  // has some.
  const auto base = static_cast<uint16_t>(m.vertices.size());
  m.vertices.push_back({center - u - v, n, {0, 0}});
  m.vertices.push_back({center + u - v, n, {1, 0}});
  m.vertices.push_back({center + u + v, n, {1, 1}});
  m.vertices.push_back({center - u + v, n, {0, 1}});
  for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

MeshData box() {
  MeshData m;
  const Vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
  addQuad(m, x, y, z);
  addQuad(m, -x, z, y);
  addQuad(m, y, z, x);
  addQuad(m, -y, x, z);
  addQuad(m, z, x, y);
  addQuad(m, -z, y, x);
  return m;
}

// Ten rows of 13 vertices. The last column repeats the first position so that the texture's u can
// reach 1 at the seam instead of running backwards.
MeshData sphere() {
  constexpr int stacks = 9, slices = 12;
  MeshData m;
  for (int i = 0; i <= stacks; ++i) {
    const float t = kPi * i / stacks;
    for (int j = 0; j <= slices; ++j) {
      const float p = 2 * kPi * j / slices;
      const Vec3 n{std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
      m.vertices.push_back({n * 0.5f, n, {float(j) / slices, 1 - float(i) / stacks}});
    }
  }
  auto at = [&](int i, int j) { return static_cast<uint16_t>(i * (slices + 1) + j); };
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      // At a pole a whole row shares one point, so one triangle of each cell would have no area.
      // Skipping those leaves 2 × 9 × 12 - 24 = 192.
      if (i != 0) m.indices.insert(m.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
      if (i != stacks - 1) m.indices.insert(m.indices.end(), {at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
    }
  return m;
}

MeshData cylinder() {
  constexpr int segments = 16;
  MeshData m;
  for (int j = 0; j <= segments; ++j) {
    const float p = 2 * kPi * j / segments;
    const Vec3 n{std::cos(p), 0, std::sin(p)};
    m.vertices.push_back({n * 0.5f + Vec3(0, -0.5f, 0), n, {float(j) / segments, 0}});
    m.vertices.push_back({n * 0.5f + Vec3(0, 0.5f, 0), n, {float(j) / segments, 1}});
  }
  for (int j = 0; j < segments; ++j) {
    // Column j owns vertices 2j (bottom) and 2j + 1 (top), so a + 2 and a + 3 belong to the next
    // column.
    const auto a = static_cast<uint16_t>(2 * j);
    m.indices.insert(m.indices.end(), {a, uint16_t(a + 1), uint16_t(a + 2), uint16_t(a + 1), uint16_t(a + 3),
                                       uint16_t(a + 2)});
  }
  // The caps repeat the rim positions with vertical normals, which keeps the edge sharp. Both use
  // the same index order, so finish() has to flip the upper one.
  for (float side : {-1.f, 1.f}) {
    const auto center = static_cast<uint16_t>(m.vertices.size());
    const Vec3 n{0, side, 0};
    m.vertices.push_back({n * 0.5f, n, {0.5f, 0.5f}});
    for (int j = 0; j <= segments; ++j) {
      const float p = 2 * kPi * j / segments;
      const Vec3 r{std::cos(p) * 0.5f, side * 0.5f, std::sin(p) * 0.5f};
      m.vertices.push_back({r, n, {0.5f + r.x, 0.5f + r.z}});
    }
    for (int j = 0; j < segments; ++j)
      m.indices.insert(m.indices.end(), {center, uint16_t(center + 1 + j), uint16_t(center + 2 + j)});
  }
  return m;
}

MeshData tile() {
  MeshData m;
  addQuad(m, {0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});
  return m;
}

MeshData quad() {
  MeshData m;
  addQuad(m, {0, 0, 0}, {0, 0.5f, 0}, {0.5f, 0, 0});
  return m;
}

// Turns every triangle to face along its vertices' normals, and measures the bounds.
void finish(MeshData& m) {
  // The cross product of two edges gives the side a triangle faces; when it opposes the summed
  // normals, swapping two indices reverses it.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
    if (glm::dot(glm::cross(b.position - a.position, c.position - a.position),
                 a.normal + b.normal + c.normal) < 0)
      std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  // Starts from a real vertex, so the mesh must not be empty.
  m.boundsMin = m.boundsMax = m.vertices.front().position;
  for (const auto& v : m.vertices) {
    m.boundsMin = glm::min(m.boundsMin, v.position);
    m.boundsMax = glm::max(m.boundsMax, v.position);
  }
}

}  // namespace

const std::vector<std::string>& meshNames() {
  static const std::vector<std::string> names{"box", "sphere", "cylinder", "tile", "quad"};
  return names;
}

// A new mesh needs a branch here as well as an entry in meshNames(), or its name yields the box.
MeshData makeMesh(const std::string& name) {
  MeshData m = name == "sphere"     ? sphere()
               : name == "cylinder" ? cylinder()
               : name == "tile"     ? tile()
               : name == "quad"     ? quad()
                                    : box();
  finish(m);
  return m;
}

}  // namespace mz
