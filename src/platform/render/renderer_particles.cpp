/*
 * Ages, moves and spawns particles on the CPU, then draws them all from one vertex buffer. Each
 * frame needs beginFrame, then an emitter call per visible system, then draw, which simulates the
 * listed emitters and writes four corners per particle. Particles live in a map keyed by the
 * system's address, so they carry over between frames until a frame does not list their system.
 * The index buffer holds the same pattern for every quad and is rewritten only when it must grow.
 */
#include "platform/render/renderer_particles.h"

#include <algorithm>
#include <cmath>

#include "platform/render/particle_looks.h"
#include "platform/render/render_components.h"

namespace mz {
namespace {

// A cheap repeatable number in [0, 1) per particle, so simulations need no shared random.
float unit(unsigned n, unsigned salt) {
  unsigned h = n * 2654435761u ^ salt * 2246822519u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  // The low 24 bits over 2^24 fit a float exactly, so the result never rounds up to 1.
  return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

constexpr size_t kMaxPerEmitter = 400;
// Corner, centre and size, premultiplied colour and opacity.
constexpr int kFloatsPerVertex = 10;
constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};

}  // namespace

ParticleRenderer::ParticleRenderer(const std::filesystem::path& shaderDir) : shaderDir_(shaderDir) {
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  // The vertex array remembers this binding, so binding it alone brings the indices back for
  // drawing.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  const GLint sizes[] = {2, 4, 4};
  // The step adds the current size and then moves to the next attribute, giving offsets of 0, 2
  // and 6 floats.
  for (GLuint i = 0, at = 0; i < 3; at += sizes[i++]) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float),
                          reinterpret_cast<void*>(at * sizeof(float)));
  }
  glBindVertexArray(0);
}

ParticleRenderer::~ParticleRenderer() {
  glDeleteBuffers(1, &vertices_);
  glDeleteBuffers(1, &indices_);
  glDeleteVertexArrays(1, &vao_);
}

// The quads' two triangles in the order a strip of four corners gives them.
void ParticleRenderer::reserveQuads(size_t count) {
  if (count <= quadsIndexed_) return;
  // At least doubling keeps rebuilds rare while the particle count climbs.
  quadsIndexed_ = std::max(count, 2 * quadsIndexed_);
  std::vector<GLuint> indices;
  indices.reserve(quadsIndexed_ * 6);
  for (GLuint q = 0; q < quadsIndexed_; ++q)
    for (GLuint i : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(4 * q + i);
  // Writes to whichever element buffer the bound vertex array holds, hence the need to bind it
  // first.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);
}

void ParticleRenderer::simulate(const Seen& s, Emitter& e, float dt) {
  const ParticleSystem& ps = *s.system;
  // The floor keeps every particle's life above zero, since draw divides age by it.
  const float life = std::max(ps.startLifetime, 0.05f);
  const ParticleLook& look = particleLook(ps.effect);
  for (Particle& p : e.particles) {
    p.age += dt;
    p.velocity.y -= look.gravity * dt;
    p.velocity *= 1 - look.drag * dt;
    p.position += p.velocity * dt;
  }
  // Runs before spawning, so the dead make room under the cap, and leaves age / life below 1 for
  // draw.
  std::erase_if(e.particles, [](const Particle& p) { return p.age >= p.life; });
  // Fractions carry over to later frames: at 25 particles a second and a dt of 0.1, 2.5 are owed,
  // so two spawn now and 0.5 waits.
  e.carry += std::max(ps.rate, 0.0f) * look.perRate * dt;
  while (e.carry >= 1 && e.particles.size() < kMaxPerEmitter) {
    e.carry -= 1;
    const unsigned n = e.spawned++;
    // The square root spreads particles evenly over the disc: a quarter of them fall within half
    // the radius, which holds a quarter of the area.
    const float a = 6.2831853f * unit(n, 1), r = std::sqrt(unit(n, 2));
    const float spread = look.spread * s.scale;
    Particle p;
    const float foot = look.foot * s.scale;
    p.position = s.position + Vec3(std::cos(a) * r * spread, foot, std::sin(a) * r * spread);
    p.velocity = Vec3(std::cos(a) * look.outward + (unit(n, 4) - 0.5f) * look.sideways,
                      look.up + look.upRandom * unit(n, 3),
                      std::sin(a) * look.outward + (unit(n, 5) - 0.5f) * look.sideways) *
                 s.scale;
    p.age = 0;
    p.life = life * (0.7f + 0.3f * unit(n, 6));
    p.size = ps.size * s.scale * (0.8f + 0.5f * unit(n, 7));
    e.particles.push_back(p);
  }
  // At the cap the debt would otherwise pile up and burst out as soon as particles die.
  if (e.carry > 1) e.carry = 1;
}

int ParticleRenderer::draw(const RenderView& view) {
  // Marks all emitters as unseen; those still unmarked after the loop below are erased with their
  // particles.
  for (auto& [system, e] : emitters_) e.alive = false;
  upload_.clear();
  for (const Seen& s : seen_) {
    Emitter& e = emitters_[s.system];
    e.alive = true;
    // After a long stall the step is capped, so particles do not leap or drag turn their velocity
    // around.
    simulate(s, e, std::min(view.dt, 0.1f));
    const ParticleSystem& ps = *s.system;
    const ParticleLook& look = particleLook(ps.effect);
    for (const Particle& p : e.particles) {
      const float t = p.age / p.life;
      Vec3 rgb = Vec3(ps.color) * look.brightness;
      if (look.flame) {
        const Vec3 hot{1.0f, 0.85f, 0.3f}, ember{0.5f, 0.04f, 0.01f};
        const Vec3 base = Vec3(ps.color);
        // Cools from hot through the system's own colour at t = 0.3 to ember at the end; t = 0.65
        // is halfway between the last two.
        rgb = t < 0.3f ? glm::mix(hot, base, t / 0.3f) : glm::mix(base, ember, (t - 0.3f) / 0.7f);
      }
      const float fadeIn = look.fadeIn > 0 ? std::min(1.0f, t * look.fadeIn) : 1.0f;
      const Vec4 c(rgb, look.alpha * (1 - t) * fadeIn);
      const float size = p.size * (look.size * (look.sizeStart + look.sizeGrowth * t));
      // Scales only the alpha written, not the colour: at 0 a particle purely adds light, at 1 it
      // covers as much as it adds.
      const float opacity = look.opacity;
      for (const auto& corner : kCorners)
        upload_.insert(upload_.end(), {corner[0], corner[1], p.position.x, p.position.y, p.position.z, size,
                                       c.r * c.a, c.g * c.a, c.b * c.a, opacity * c.a});
    }
  }
  for (auto it = emitters_.begin(); it != emitters_.end();)
    it = it->second.alive ? std::next(it) : emitters_.erase(it);
  // Quads, not vertices: each one took four corners of kFloatsPerVertex floats.
  const size_t count = upload_.size() / (4 * kFloatsPerVertex);
  if (count == 0) return 0;

  if (!program_) program_ = std::make_unique<ShaderProgram>(shaderDir_, "particle");
  program_->use();
  program_->set("uViewProj", view.viewProjection);
  program_->set("uRight", view.cameraRight);
  program_->set("uUp", view.cameraUp);
  glBindVertexArray(vao_);
  // Has to follow the vertex array's binding, as it fills that array's index buffer.
  reserveQuads(count);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(float)), upload_.data(),
               GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied: part cover, part glow
  // Particles are not sorted by depth, so writing depth would let a near one cut out those drawn
  // after it behind.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
  // Depth writes must come back on, or later opaque drawing and depth clears would have no effect
  // on the depth buffer.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  return 1;
}

}  // namespace mz
