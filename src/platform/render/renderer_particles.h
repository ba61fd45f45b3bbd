#pragma once
// Particle effects of ParticleSystem components, simulated here from their start lifetime,
// rate, size and colour, moving and looking as their effect's registered ParticleLook says
// (particle_looks.h). All drawn as glowing camera-facing quads (premultiplied: each hides part
// of what is behind it and adds its light) in one call. The quads are written out corner by
// corner rather than instanced: a software GL runs its whole vertex pipeline once per
// instance, which for four corners costs far more than the corners themselves.

#include <unordered_map>
#include <vector>

#include "platform/render/renderer_gl.h"
#include "platform/render/renderer_view.h"

namespace mz {

class ParticleSystem;
class Random;

class ParticleRenderer {
 public:
  explicit ParticleRenderer(const std::filesystem::path& shaderDir);
  ~ParticleRenderer();

  // Emitters of this frame, at their world positions and scales.
  void beginFrame() { seen_.clear(); }
  void emitter(const ParticleSystem& system, Vec3 position, float scale) {
    seen_.push_back({&system, position, scale});
  }
  // Advances every emitter by view.dt and draws them; returns the draw calls made.
  int draw(const RenderView& view);

 private:
  struct Particle {
    Vec3 position, velocity;
    float age, life, size;
  };
  struct Emitter {
    std::vector<Particle> particles;
    float carry = 0;  // fractional particles owed by the rate
    unsigned spawned = 0;
    bool alive = false;
  };
  struct Seen {
    const ParticleSystem* system;
    Vec3 position;
    float scale;
  };
  void simulate(const Seen& s, Emitter& e, float dt);
  void reserveQuads(size_t count);  // with the vertex array bound

  std::filesystem::path shaderDir_;
  std::unique_ptr<ShaderProgram> program_;  // built with the first particles: a menu has none
  GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
  size_t quadsIndexed_ = 0;
  std::vector<Seen> seen_;
  std::unordered_map<const ParticleSystem*, Emitter> emitters_;
  std::vector<float> upload_;
};

}  // namespace mz
