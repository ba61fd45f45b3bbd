/*
 * Keeps one process-wide table of particle effects by name, plus the current shadow rule, which
 * the game fills and the renderer reads back while drawing.
 */
#include "platform/render/particle_looks.h"

#include "platform/render/renderer_meshes.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace mz {
namespace {

struct Looks {
  std::vector<std::string> names{""};
  std::map<std::string, ParticleLook> looks{{"", ParticleLook{}}};
  ShadowRule shadows;
};

Looks& looks() {
  // Built on the first call, so an effect can be registered from anywhere without caring about
  // start-up order.
  static Looks all;
  return all;
}

}  // namespace

void registerParticleLook(const std::string& name, const ParticleLook& look) {
  Looks& l = looks();
  // Replacing an effect must not list its name twice; a new one goes to the end of the list.
  if (!l.looks.count(name)) l.names.push_back(name);
  l.looks[name] = look;
}

const ParticleLook& particleLook(const std::string& name) {
  auto it = looks().looks.find(name);
  if (it == looks().looks.end())
    throw std::invalid_argument("no particle effect is registered as '" + name + "'");
  return it->second;
}

const std::vector<std::string>& particleEffectNames() { return looks().names; }

void setShadowRule(const ShadowRule& rule) {
  const auto& meshes = meshNames();
  if (!rule.mesh.empty() && std::find(meshes.begin(), meshes.end(), rule.mesh) == meshes.end())
    throw std::invalid_argument("shadow rule: no mesh called '" + rule.mesh + "'");
  looks().shadows = rule;
}
const ShadowRule& shadowRule() { return looks().shadows; }

}  // namespace mz
