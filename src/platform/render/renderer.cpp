#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <typeinfo>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/ray_query.h"
#include "platform/core/scene.h"
#include "platform/render/map_view.h"
#include "platform/render/particle_looks.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer_gl.h"
#include "platform/render/renderer_mesh_shaders.h"
#include "platform/render/renderer_meshes.h"
#include "platform/render/renderer_minimap.h"
#include "platform/render/renderer_particles.h"
#include "platform/render/renderer_textures.h"
#include "platform/render/renderer_ui.h"
#include "platform/render/renderer_view.h"

namespace mz {
namespace {

struct GpuMesh {
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
  Vec3 boundsMin{0}, boundsMax{0};
  bool worldUv = false;    // boxes and tiles keep their texture in metres when stretched
  bool occlusion = false;  // boxes get darker feet where they meet the floor
  bool twoSided = false;
  bool flatFaces = false;  // every face flat and culled from behind, so lit per face
};

// One instanced draw call: a mesh, a material and the world matrix of each object that uses the
// pair. A see-through copy holds a single instance.
struct Batch {
  int mesh = 0;
  const Material* material = nullptr;
  std::vector<Mat4> instances;
  float extent = 0;         // the size of its largest instance, for the drawing order
  bool seeThrough = false;  // a second copy of a showThroughWalls mesh, for its outline
};

// Which of the batches a mesh pass draws, and how.
enum class MeshPass { Opaque, Transparent, Outline, Restore };

// One vertex of the flat pass: position, (along, across, kind), colour.
struct FlatVertex {
  Vec3 position;
  Vec3 uvKind;
  Vec4 colour;
};

// A plane as (normal, distance): inside when dot(n, p) + d >= 0.
using Plane = Vec4;

// Takes the view's six planes out of a view-projection matrix. A point is inside when -w <= x <= w
// in clip space, and likewise for y and z, so x + w >= 0 gives the plane row3 + row0 and w - x >=
// 0 gives row3 - row0. glm stores columns, hence m[column][row].
std::array<Plane, 6> frustumPlanes(const Mat4& m) {
  std::array<Plane, 6> planes;
  const Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]}, row1{m[0][1], m[1][1], m[2][1], m[3][1]};
  const Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]}, row3{m[0][3], m[1][3], m[2][3], m[3][3]};
  planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  // A normal of length 1 makes dot(n, p) + d a distance in world units.
  for (Plane& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

// False when the box of `mesh` under `model` is wholly outside one plane.
bool visible(const std::array<Plane, 6>& planes, const Mat4& model, const GpuMesh& mesh) {
  const Vec3 localCentre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
  const Vec3 localHalf = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
  const Vec3 centre = Vec3(model * Vec4(localCentre, 1));
  const glm::mat3 basis(model);
  // Half the size of the world-aligned box around the turned one. A unit box turned 45° about y
  // has 0.707 × 0.5 + 0.707 × 0.5 = 0.707 along both x and z.
  const Vec3 half =
      glm::abs(basis[0]) * localHalf.x + glm::abs(basis[1]) * localHalf.y + glm::abs(basis[2]) * localHalf.z;
  for (const Plane& p : planes) {
    const Vec3 n{p};
    // Tests the box's corner farthest along the plane's normal. The answer errs towards drawing: a
    // box near a corner of the view can lie outside it and still cross no single plane completely.
    if (glm::dot(n, centre) + p.w + glm::dot(glm::abs(n), half) < 0) return false;
  }
  return true;
}

// The corners of the screen (clip space, -1 to 1) where sign * height(p) >= 0, in order
// around it: the screen cut by a line, at most five corners, none when it is all outside.
template <class Height>
std::vector<Vec2> screenPart(float sign, const Height& height) {
  const Vec2 square[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  std::vector<Vec2> out;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = square[i], b = square[(i + 1) % 4];
    const float ha = sign * height(a), hb = sign * height(b);
    if (ha >= 0) out.push_back(a);
    if ((ha >= 0) != (hb >= 0)) out.push_back(a + (b - a) * (ha / (ha - hb)));
  }
  return out;
}

// The next smaller level of a square RGBA image: each pixel the mean of four.
std::vector<uint8_t> halved(const std::vector<uint8_t>& pixels, int size) {
  // The size has to be even, or the last row and column would be left out.
  const int half = size / 2;
  std::vector<uint8_t> out(static_cast<size_t>(half) * half * 4);
  auto at = [&](int x, int y, int c) { return int(pixels[(static_cast<size_t>(y) * size + x) * 4 + c]); };
  // Adding 2 before dividing by 4 rounds to the nearest value: 10, 10, 11 and 11 sum to 42, and 44
  // / 4 gives 11 where 42 / 4 would be cut to 10.
  for (int y = 0; y < half; ++y)
    for (int x = 0; x < half; ++x)
      for (int c = 0; c < 4; ++c)
        out[(static_cast<size_t>(y) * half + x) * 4 + c] =
            static_cast<uint8_t>((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                  at(2 * x + 1, 2 * y + 1, c) + 2) /
                                 4);
  return out;
}

// Returns a new texture that the caller owns, and leaves it bound. The pixels are size × size RGBA
// bytes.
GLuint uploadTexture(const std::vector<uint8_t>& pixels, int size) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The smaller levels are made here rather than by glGenerateMipmap: on llvmpipe its first
  // use in a context compiles the blitter's shaders, some 200 ms before the first frame.
  std::vector<uint8_t> level = pixels;
  // Goes down to 1 × 1, since GL treats a texture with a mipmap filter and missing levels as
  // incomplete. A size of 4 makes level 1 at 2 × 2 and level 2 at 1 × 1; a power of two keeps
  // every halving exact.
  for (int n = 1, s = size; s > 1; ++n) {
    level = halved(level, s);
    s /= 2;
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  GL_LINEAR_MIPMAP_NEAREST);  // trilinear costs llvmpipe dearly
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

// Opaque instances nearest first, so walls hide the walls and floor behind them before
// those are shaded. Blended ones keep their order, which their look depends on.
void nearestFirst(std::vector<Mat4>& instances, Vec3 eye) {
  if (instances.size() < 2) return;
  std::vector<std::pair<float, const Mat4*>> order;
  order.reserve(instances.size());
  for (const Mat4& m : instances) order.emplace_back(glm::dot(Vec3(m[3]) - eye, Vec3(m[3]) - eye), &m);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Mat4> sorted;
  sorted.reserve(instances.size());
  for (const auto& [distance, m] : order) sorted.push_back(*m);
  instances = std::move(sorted);
}

// The object's matrix relative to its parent: scale applies first, then rotation, then
// translation.
Mat4 trs(const Object& o) {
  return glm::scale(glm::translate(Mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation()),
                    o.localScale());
}

constexpr Vec4 kOutlineColour{0.45f, 0.85f, 1.0f, 0.7f};

// Unlike Material::getFloat, which gives 0 for a missing float, this lets the caller choose.
// "_UvScale" needs that: a default of 0 would shrink the whole texture to one point.
float floatOr(const Material& m, const char* name, float fallback) {
  auto it = m.floats.find(name);
  return it == m.floats.end() ? fallback : it->second;
}

}  // namespace

struct Renderer::Impl {
  explicit Impl(const std::filesystem::path& shaderDir)
      : mesh(shaderDir), shaderDir(shaderDir), particles(shaderDir), ui(shaderDir) {
    for (const std::string& name : meshNames()) uploadMesh(name);
    glGenBuffers(1, &instanceBuffer);
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &flatVao);
    glGenBuffers(1, &flatBuffer);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, uvKind)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, colour)));
    glBindVertexArray(0);
  }

  ~Impl() {
    for (GpuMesh& m : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vertices);
      glDeleteBuffers(1, &m.indices);
    }
    for (auto& [kind, id] : textures) glDeleteTextures(1, &id);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &flatBuffer);
    glDeleteVertexArrays(1, &flatVao);
    glDeleteVertexArrays(1, &emptyVao);
  }

  void uploadMesh(const std::string& name) {
    const MeshData data = makeMesh(name);
    GpuMesh m;
    m.boundsMin = data.boundsMin;
    m.boundsMax = data.boundsMax;
    m.worldUv = name == "box" || name == "tile" || name == "quad";
    m.occlusion = name == "box";
    m.twoSided = name == "quad";
    m.flatFaces = name == "box" || name == "tile";
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(3 + i);
      glVertexAttribDivisor(3 + i, 1);
    }
    glBindVertexArray(0);
    meshes.push_back(m);
  }

  // An unknown name falls back to the first mesh.
  int meshIndex(const std::string& name) const {
    const auto& names = meshNames();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? 0 : static_cast<int>(it - names.begin());
  }

  // Textures are made on first use and kept until the renderer goes, so a kind first seen in
  // mid-game costs its making in that frame.
  GLuint texture(const std::string& kind) {
    auto it = textures.find(kind);
    if (it != textures.end()) return it->second;
    return textures[kind] = uploadTexture(makeTexturePixels(kind), kTextureSize);
  }

  // Collects what the scene draws, culled against the view.
  void collect(const Object& o, const Mat4& parent) {
    if (!o.activeSelf()) return;
    const Mat4 world = parent * trs(o);
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      // Exact types, not dynamic_cast: this runs for every component of the scene each frame,
      // and none of these is subclassed.
      const Component& component = *c;
      const std::type_info& type = typeid(component);
      if (type == typeid(MeshRenderer)) {
        auto* mr = static_cast<const MeshRenderer*>(c.get());
        const int m = meshIndex(mr->mesh);
        if (!visible(planes, world, meshes[m])) {
          ++stats.culled;
          continue;
        }
        const Material* material = &mr->sharedMaterial();
        auto& batch = batchIndex[{m, material}];
        if (!batch) {
          batches.push_back({m, material, {}});
          batch = static_cast<int>(batches.size());
        }
        Batch& b = batches[batch - 1];
        b.instances.push_back(world);
        b.extent = std::max(b.extent, glm::length(Vec3(world[0])) + glm::length(Vec3(world[1])) +
                                          glm::length(Vec3(world[2])));
        if (m == shadowMesh && material->emission < shadows.maxEmission &&
            glm::length(Vec3(world[1])) > shadows.minHeight)
          shadowCasters.push_back(world);
        if (mr->showThroughWalls) batches.push_back({m, material, {world}, 0, true});
      } else if (type == typeid(LineRenderer)) {
        lines.push_back(static_cast<const LineRenderer*>(c.get()));
      } else if (type == typeid(ParticleSystem)) {
        particles.emitter(*static_cast<const ParticleSystem*>(c.get()), Vec3(world[3]),
                          glm::length(Vec3(world[1])));
      } else if (type == typeid(MapView)) {
        mapView = static_cast<const MapView*>(c.get());
      } else if (type == typeid(Skybox)) {
        skybox = static_cast<const Skybox*>(c.get());
      } else if (type == typeid(Light)) {
        if (!light) {
          light = static_cast<const Light*>(c.get());
          lightForward = glm::normalize(Vec3(world * Vec4(kForward, 0)));
        }
      }
    }
    collectAll(o.children(), world);
  }

  // The walk is bound by fetching objects from memory: a whole level of the tree is asked for
  // at once, its objects and then their components, so the fetches overlap.
  void collectAll(const ObjectList& objects, const Mat4& parent) {
    for (const auto& o : objects) {
      const char* at = reinterpret_cast<const char*>(o.get());
      for (size_t line = 0; line < sizeof(Object); line += 64) __builtin_prefetch(at + line);
    }
    for (const auto& o : objects)
      for (const auto& c : o->components()) __builtin_prefetch(c.get());
    for (const auto& o : objects) collect(*o, parent);
  }

  void drawSky(const RenderView& view) {
    // Scenes without a Skybox get the default sky rather than a flat colour.
    const Material* m = skybox ? &skybox->sharedMaterial() : &materials().get("sky");
    const Vec3 tint = Vec3(m->color);
    Mat4 rotationOnly = view.view;
    rotationOnly[3] = Vec4(0, 0, 0, 1);
    // "_Rotation" turns the dome about the vertical: the view ray and the sun turn with it.
    const float turn = glm::radians(m->getFloat("_Rotation"));
    const float c = std::cos(turn), s = std::sin(turn);
    const glm::mat3 dome{Vec3(c, 0, s), Vec3(0, 1, 0), Vec3(-s, 0, c)};
    const Mat4 farPoint = Mat4(dome) * glm::inverse(view.projection * rotationOnly);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture("stone"));
    // At the far plane behind everything drawn so far: only the uncovered pixels are shaded.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    // The screen is cut along the horizon, where the far point's height changes sign; the
    // part below gets the cheap shader. The height is affine across the screen.
    const auto height = [&](Vec2 p) {
      return farPoint[0][1] * p.x + farPoint[1][1] * p.y + farPoint[2][1] + farPoint[3][1];
    };
    for (const bool below : {false, true}) {
      if (below && !skyBelow) break;
      const std::vector<Vec2> part = skyBelow ? screenPart(below ? -1.0f : 1.0f, height)
                                              : std::vector<Vec2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      if (part.size() < 3) continue;
      ShaderProgram& program = below ? *skyBelow : built(sky, "sky");
      program.use();
      program.set("uInvViewProj", farPoint);
      program.set("uZenith", Vec3(0.22f, 0.45f, 0.85f) * tint);
      program.set("uHorizon", horizon);
      program.set("uGround", Vec3(0.42f, 0.45f, 0.45f) * tint);
      program.set("uToSun", dome * toLight);
      program.set("uClouds", 0);
      glUniform2fv(program.location("uCorners"), static_cast<GLsizei>(part.size()), &part[0].x);
      glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(part.size()));
      ++stats.sceneDrawCalls;
    }
    glDepthMask(GL_TRUE);
  }

  // The shader features a batch needs; a full glow leaves nothing of the light to compute.
  static unsigned featuresOf(const GpuMesh& gm, const Material& mat, bool outline) {
    unsigned f = (gm.worldUv ? kWorldUv : 0u) | (gm.flatFaces ? kFlatFaces : 0u);
    const float emission = outline ? 1.0f : std::clamp(mat.emission, 0.0f, 1.0f);
    if (emission >= 1.0f) return f | kGlow;
    if (emission > 0.0f) f |= kEmission;
    if (gm.occlusion) f |= kOcclusion;
    if (floatOr(mat, "_Glossiness", 0.0f) > 0.0f) f |= kGloss;
    return f;
  }

  void useMeshShader(ShaderProgram& program, const RenderView& view) {
    program.use();
    program.set("uViewProj", view.viewProjection);
    program.set("uToLight", toLight);
    program.set("uLightColour", lightColour);
    program.set("uSkyAmbient", Vec3(0.50f, 0.56f, 0.68f));
    program.set("uGroundAmbient", Vec3(0.30f, 0.27f, 0.24f));
    program.set("uCameraPos", view.cameraPosition);
    program.set("uFogColour", horizon);
    program.set("uFogDensity", 0.012f);
    program.set("uTime", view.time);
    program.set("uTexture", 0);
  }

  void drawBatches(const RenderView& view, MeshPass pass) {
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const bool seeThrough = pass == MeshPass::Outline || pass == MeshPass::Restore;
    ShaderProgram* current = nullptr;
    for (const Batch& b : batches) {
      const Material& mat = *b.material;
      if (b.seeThrough != seeThrough) continue;
      if (!seeThrough && (mat.color.a < 0.999f) != (pass == MeshPass::Transparent)) continue;
      const GpuMesh& gm = meshes[b.mesh];
      // The outline glows with a bright rim, so it reads as "behind" rather than "in front".
      const bool outline = pass == MeshPass::Outline;
      ShaderProgram& program = mesh.get(featuresOf(gm, mat, outline));
      if (&program != current) useMeshShader(*(current = &program), view);
      program.set("uColour", outline ? kOutlineColour : mat.color);
      program.set("uEmission", outline ? 1.0f : std::clamp(mat.emission, 0.0f, 1.0f));
      program.set("uGloss", floatOr(mat, "_Glossiness", 0.0f));
      program.set("uPulse", floatOr(mat, "_Pulse", 0.0f));
      program.set("uUvScale", Vec2(floatOr(mat, "_UvScale", 1.0f)));
      program.set("uUvOffset", mat.textureOffset("_MainTex"));
      glBindTexture(GL_TEXTURE_2D, texture(outline ? "" : mat.texture));
      if (gm.twoSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      glBindVertexArray(gm.vao);
      const size_t offset = instanceOffsets[&b - batches.data()];
      for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(offset + i * sizeof(Vec4)));
      glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(b.instances.size()));
      ++stats.sceneDrawCalls;
      stats.instances += static_cast<int>(b.instances.size());
    }
    glBindVertexArray(0);
  }

  // Packs the matrices of the batches end to end. With 64 bytes a matrix, a batch after one of 3
  // instances starts at byte 192.
  void uploadInstances() {
    size_t total = 0;
    for (const Batch& b : batches) total += b.instances.size();
    instanceOffsets.clear();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Passing no data asks for fresh storage, so the driver need not wait for draws still reading
    // last frame's matrices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Mat4)), nullptr, GL_STREAM_DRAW);
    size_t offset = 0;
    for (const Batch& b : batches) {
      instanceOffsets.push_back(offset);
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                      static_cast<GLsizeiptr>(b.instances.size() * sizeof(Mat4)), b.instances.data());
      offset += b.instances.size() * sizeof(Mat4);
    }
  }

  // Lines as camera-facing strips and a soft shadow under every ball; the lines drawn over
  // walls go last in the buffer, for drawOverWalls, so the rest is one draw.
  void drawFlat(Scene& scene, const RenderView& view) {
    flatVertices.clear();
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 ua, Vec3 ub, Vec3 uc, Vec3 ud, Vec4 colour) {
      flatVertices.insert(flatVertices.end(), {{a, ua, colour},
                                               {b, ub, colour},
                                               {c, uc, colour},
                                               {a, ua, colour},
                                               {c, uc, colour},
                                               {d, ud, colour}});
    };
    auto strip = [&](const LineRenderer* line) {
      const float kind = line->overWalls ? 2 : 0;
      const auto& points = line->positions();
      float along = 0;
      for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 a = points[i] + Vec3(0, line->lift, 0), b = points[i + 1] + Vec3(0, line->lift, 0);
        const float length = glm::length(b - a);
        if (length < 1e-4f) continue;
        const Vec3 dir = (b - a) / length;
        Vec3 side = glm::cross(dir, view.cameraPosition - (a + b) * 0.5f);
        if (glm::length(side) < 1e-5f) continue;
        side = glm::normalize(side) * (line->width * 0.5f);
        // Each piece reaches half a width past its ends so corners close.
        const Vec3 a2 = a - dir * line->width * 0.5f, b2 = b + dir * line->width * 0.5f;
        quad(a2 - side, b2 - side, b2 + side, a2 + side, {along, -1, kind}, {along + length, -1, kind},
             {along + length, 1, kind}, {along, 1, kind}, line->color);
        along += length;
      }
    };
    for (const LineRenderer* line : lines)
      if (!line->overWalls) strip(line);
    for (const Mat4& m : shadowCasters) {
      const Vec3 centre{m[3]};
      const float radius = 0.5f * glm::length(Vec3(m[1]));
      Vec3 ground = centre - Vec3(0, radius, 0);
      if (auto hit = raycast(scene, {centre - Vec3(0, radius + 0.01f, 0), {0, -1, 0}}, 20))
        ground = hit->point;
      const float height = std::max(0.0f, centre.y - radius - ground.y);
      const float alpha = 0.45f * std::clamp(1 - height / 3, 0.0f, 1.0f);
      if (alpha <= 0) continue;
      const float r = radius * (1.25f + 0.3f * height);
      const Vec3 p = ground + Vec3(0, 0.02f, 0);
      quad(p + Vec3(-r, 0, -r), p + Vec3(r, 0, -r), p + Vec3(r, 0, r), p + Vec3(-r, 0, r), {-1, -1, 1},
           {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {0, 0, 0, alpha});
    }
    flatOverWallsStart = static_cast<GLsizei>(flatVertices.size());
    for (const LineRenderer* line : lines)
      if (line->overWalls) strip(line);
    flatOverWallsCount = static_cast<GLsizei>(flatVertices.size()) - flatOverWallsStart;
    if (flatVertices.empty()) return;
    ShaderProgram& program = built(flat, "flat");
    program.use();
    program.set("uViewProj", view.viewProjection);
    program.set("uTime", view.time);
    program.set("uAlphaScale", 1.0f);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices.size() * sizeof(FlatVertex)),
                 flatVertices.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    if (flatOverWallsStart > 0) {
      glDrawArrays(GL_TRIANGLES, 0, flatOverWallsStart);
      ++stats.sceneDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }

  // After the scene: the lines that show through walls, then each see-through mesh's outline
  // over everything and its own look again where nothing hides it, so it stays above the line.
  void drawOverWalls(const RenderView& view) {
    if (flatOverWallsCount > 0) {
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      ShaderProgram& program = built(flat, "flat");
      program.use();
      program.set("uViewProj", view.viewProjection);
      program.set("uTime", view.time);
      glBindVertexArray(flatVao);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-2, -2);
      // In full where nothing stands in front, fainter where a wall does.
      const float alphas[] = {1.0f, 0.5f};
      const GLenum tests[] = {GL_LEQUAL, GL_GREATER};
      for (int i = 0; i < 2; ++i) {
        glDepthFunc(tests[i]);
        program.set("uAlphaScale", alphas[i]);
        glDrawArrays(GL_TRIANGLES, flatOverWallsStart, flatOverWallsCount);
        ++stats.sceneDrawCalls;
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
      glDepthFunc(GL_LEQUAL);
      glBindVertexArray(0);
    }
    if (std::none_of(batches.begin(), batches.end(), [](const Batch& b) { return b.seeThrough; })) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    drawBatches(view, MeshPass::Outline);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    drawBatches(view, MeshPass::Restore);
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  // The view through the main camera's object.
  void cameraView(const Object& camObject, Vec2 screen, RenderView& view) const {
    // An object without a Camera component still gives a view, with these default values.
    const Camera* cam = camObject.getComponent<Camera>();
    const float fov = cam ? cam->fieldOfView : 60, nearClip = cam ? cam->nearClip : 0.1f,
                farClip = cam ? cam->farClip : 500;
    // Built from position and rotation alone, so a scaled camera object does not distort the
    // picture.
    const Mat4 world = glm::translate(Mat4(1), camObject.position()) * glm::mat4_cast(camObject.rotation());
    // The game looks along +z, GL along -z: flipping z keeps +x on the right (and mirrors winding).
    view.view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
    view.projection =
        glm::perspective(glm::radians(fov), screen.x / std::max(screen.y, 1.0f), nearClip, farClip);
    view.viewProjection = view.projection * view.view;
    view.cameraPosition = camObject.position();
    const Quat r = camObject.rotation();
    // These axes come from the unflipped rotation, so they are directions in the game's world, not
    // in GL's view space.
    view.cameraRight = r * kRight;
    view.cameraUp = r * kUp;
    view.cameraForward = r * kForward;
  }

  void draw(Scene& scene, Vec2 screen, float dt) {
    stats = {};
    batches.clear();
    batchIndex.clear();
    lines.clear();
    shadowCasters.clear();
    skybox = nullptr;
    light = nullptr;
    mapView = nullptr;
    particles.beginFrame();

    RenderView view;
    view.screen = screen;
    view.dt = dt;
    view.time = static_cast<float>(scene.engine().time().time);
    // Looked up once: the search walks the scene tree.
    const Object* camObject = scene.mainCamera();
    const bool hasCamera = camObject != nullptr;
    if (hasCamera) cameraView(*camObject, screen, view);
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Camera* cam = hasCamera ? camObject->getComponent<Camera>() : nullptr;
    const Vec4 background = cam ? cam->background : Vec4(0.12f, 0.14f, 0.2f, 1);
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (hasCamera) {
      planes = frustumPlanes(view.viewProjection);
      shadows = shadowRule();
      shadowMesh = shadows.mesh.empty() ? -1 : meshIndex(shadows.mesh);
      collectAll(scene.roots(), Mat4(1));
      toLight = light ? -lightForward : glm::normalize(Vec3(-0.35f, 0.85f, -0.4f));
      lightColour = light ? Vec3(light->color) * light->intensity : Vec3(1.0f, 0.96f, 0.88f);
      const Material& skyMaterial = skybox ? skybox->sharedMaterial() : materials().get("sky");
      horizon = Vec3(0.75f, 0.84f, 0.95f) * Vec3(skyMaterial.color);

      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glFrontFace(GL_CW);  // the mirrored view turns counter-clockwise triangles clockwise
      glCullFace(GL_BACK);
      glDisable(GL_BLEND);
      // Small things first and the sky last, so the depth test spares llvmpipe most of the
      // shading of what ends up hidden: the frame is bound by its fragments.
      std::sort(batches.begin(), batches.end(),
                [](const Batch& a, const Batch& b) { return a.extent < b.extent; });
      for (Batch& b : batches)
        if (b.material->color.a >= 0.999f) nearestFirst(b.instances, view.cameraPosition);
      uploadInstances();
      drawBatches(view, MeshPass::Opaque);
      drawSky(view);
      // No flush part way through the frame: on a busy machine a software GL's threads, woken
      // early, take the cores this thread still submits the frame on, and wake twice a frame.
      drawFlat(scene, view);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      drawBatches(view, MeshPass::Transparent);
      glDepthMask(GL_TRUE);
      stats.sceneDrawCalls += particles.draw(view);
      drawOverWalls(view);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (mapView) drawMap(*mapView, view, ui);
    stats.uiDrawCalls = ui.draw(scene, view);
    if (++frames > 1 && sky && !skyBelow)
      skyBelow = std::make_unique<ShaderProgram>(shaderDir, "sky", "#define BELOW\n");
    stats.overflowingTexts = ui.overflowingTexts();
    stats.texts = ui.drawnTexts();
  }

  MeshShaders mesh;
  std::filesystem::path shaderDir;
  // Built when first drawn, so a start to the menu compiles only what the menu shows.
  ShaderProgram& built(std::unique_ptr<ShaderProgram>& program, const char* name) {
    if (!program) program = std::make_unique<ShaderProgram>(shaderDir, name);
    return *program;
  }
  std::unique_ptr<ShaderProgram> sky;
  std::unique_ptr<ShaderProgram> skyBelow;  // built a frame after the sky: until then sky draws it all
  std::unique_ptr<ShaderProgram> flat;
  ParticleRenderer particles;
  UiRenderer ui;
  std::vector<GpuMesh> meshes;
  std::map<std::string, GLuint> textures;
  GLuint instanceBuffer = 0, emptyVao = 0, flatVao = 0, flatBuffer = 0;

  std::array<Plane, 6> planes{};
  std::vector<Batch> batches;
  std::map<std::pair<int, const Material*>, int> batchIndex;  // 1-based into batches
  std::vector<size_t> instanceOffsets;
  std::vector<const LineRenderer*> lines;
  std::vector<Mat4> shadowCasters;
  ShadowRule shadows;
  int shadowMesh = -1;  // the rule's mesh, -1 for none
  std::vector<FlatVertex> flatVertices;
  GLsizei flatOverWallsStart = 0, flatOverWallsCount = 0;
  const Skybox* skybox = nullptr;
  const Light* light = nullptr;
  const MapView* mapView = nullptr;
  Vec3 lightForward{0}, toLight{0, 1, 0}, lightColour{1}, horizon{0.7f};
  RenderStats stats;
  long frames = 0;
};

Renderer::Renderer(const std::filesystem::path& shaderDir) : impl_(std::make_unique<Impl>(shaderDir)) {}
// Defined here because deleting the Impl needs its complete type.
Renderer::~Renderer() = default;
void Renderer::draw(Scene& scene, Vec2 screen, float dt) { impl_->draw(scene, screen, dt); }
// A copy of the counts from the latest draw, which resets them as it starts.
RenderStats Renderer::stats() const { return impl_->stats; }
// Blocks until the GPU has completed the commands given so far.
void Renderer::finish() { glFinish(); }

}  // namespace mz
