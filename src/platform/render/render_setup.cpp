/*
 * Registers the component types the renderer reads, tying text names to the members they set, then
 * fills the process-wide material library from materials.json. Components hold only a material's
 * name, so its look is found in the library when asked for.
 */
#include "platform/render/render_setup.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/render/map_view.h"
#include "platform/render/material_file.h"
#include "platform/render/particle_looks.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer_meshes.h"

namespace mz {

void installRendering(Engine& engine) {
  Registry& r = engine.registry();
  r.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("background", &Camera::background);
  // materialNames goes in as a function, uncalled here; materials.json is read only further down.
  r.add<MeshRenderer>("MeshRenderer")
      .name("mesh", &MeshRenderer::mesh, meshNames, "mesh", false)
      .name("material", &MeshRenderer::material, materialNames, "material", false)
      .field("showThroughWalls", &MeshRenderer::showThroughWalls);
  // The area, walls, path and marks are not registered; code has to set them.
  r.add<MapView>("MapView").field("wallWidth", &MapView::wallWidth);
  r.add<Light>("Light").field("color", &Light::color).field("intensity", &Light::intensity);
  // The points are not registered either: a line draws nothing until setPositions gives it at
  // least two.
  r.add<LineRenderer>("LineRenderer")
      .field("width", &LineRenderer::width)
      .field("color", &LineRenderer::color)
      .field("overWalls", &LineRenderer::overWalls)
      .field("lift", &LineRenderer::lift);
  r.add<ParticleSystem>("ParticleSystem")
      .field("startLifetime", &ParticleSystem::startLifetime)
      .name("effect", &ParticleSystem::effect, particleEffectNames, "effect", true)
      .field("rate", &ParticleSystem::rate)
      .field("color", &ParticleSystem::color)
      .field("size", &ParticleSystem::size);
  r.add<Skybox>("Skybox").name("material", &Skybox::material, materialNames, "material", false);
  // The looks scenes name their materials by.
  loadMaterials(engine.assetDir() / "materials.json", materials());
}

}  // namespace mz
