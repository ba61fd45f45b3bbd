#pragma once
// How the particles of an effect move and look, by name, and which meshes cast a shadow: the
// engine knows only the effect "" (small dots that drift up and fade) and casts no shadows;
// the game registers its effects and its rule (src/content/).

#include <string>
#include <vector>

namespace mz {

struct ParticleLook {
  // Birth, in units of the effect's scale.
  float perRate = 1;      // particles made for each one the system's rate asks for
  float spread = 0.1f;    // radius of the disc they start in
  float foot = 0;         // height of that disc above the effect's centre
  float outward = 0;      // speed away from the centre
  float sideways = 0.3f;  // random sideways speed, up to half of this either way
  float up = 0.5f;        // upward speed, plus a random part of upRandom
  float upRandom = 0.4f;
  // Motion.
  float gravity = 0;  // downward pull, units per second²
  float drag = 0.6f;  // share of the speed lost per second
  // Over a particle's life t from 0 to 1.
  bool flame = false;    // a yellow core cooling to the system's colour, then to a dim red
  float brightness = 1;  // the system's colour scaled, when not a flame
  float alpha = 1;       // at birth; it fades to 0
  float fadeIn = 0;      // full strength from t = 1 / fadeIn; 0 is from birth
  float size = 0.6f;     // times the system's size, times (sizeStart + sizeGrowth × t)
  float sizeStart = 1;
  float sizeGrowth = 0;
  float opacity = 0;  // how much of what is behind it a particle hides
};

// Adds an effect, or replaces the one of that name.
void registerParticleLook(const std::string& name, const ParticleLook& look);
// Throws std::invalid_argument for a name nobody registered.
const ParticleLook& particleLook(const std::string& name);
// "" and every registered effect, for the scene files.
const std::vector<std::string>& particleEffectNames();

// Which drawn meshes cast a soft round shadow on the floor: those of this mesh whose material
// glows less than maxEmission and that stand taller than minHeight. An empty mesh casts none;
// setShadowRule throws std::invalid_argument for a mesh the renderer does not make.
struct ShadowRule {
  std::string mesh;
  float maxEmission = 0;
  float minHeight = 0;
};
void setShadowRule(const ShadowRule& rule);
const ShadowRule& shadowRule();

}  // namespace mz
