/*
 * Registers the camera, mesh, map, light, line, particle, sky and audio components, tying each
 * field name used in scene files to the member it sets, then fills the shared material library
 * from materials.json. The scene builder looks types and fields up in this registry and refuses a
 * name it does not find.
 */
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/map_view.h"
#include "platform/material_file.h"
#include "platform/platform_setup.h"
#include "platform/render_components.h"
#include "platform/scene_loader.h"

namespace mz {

// Has to run before a scene or template that uses these components is compiled. A new member can
// be set from a scene file once it has a field entry here.
void installRendering(Engine& engine) {
  Registry& r = engine.registry();
  r.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("background", &Camera::background);
  r.add<MeshRenderer>("MeshRenderer")
      .field("mesh", &MeshRenderer::mesh)
      .field("material", &MeshRenderer::material)
      .field("showThroughWalls", &MeshRenderer::showThroughWalls);
  r.add<MapView>("MapView").field("wallWidth", &MapView::wallWidth);
  r.add<Light>("Light").field("color", &Light::color).field("intensity", &Light::intensity);
  r.add<LineRenderer>("LineRenderer")
      .field("width", &LineRenderer::width)
      .field("color", &LineRenderer::color)
      .field("overWalls", &LineRenderer::overWalls)
      .field("lift", &LineRenderer::lift);
  r.add<ParticleSystem>("ParticleSystem")
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("effect", &ParticleSystem::effect)
      .field("rate", &ParticleSystem::rate)
      .field("color", &ParticleSystem::color)
      .field("size", &ParticleSystem::size);
  r.add<Skybox>("Skybox").field("material", &Skybox::material);
  r.add<AudioSource>("AudioSource").field("clip", &AudioSource::clip);
  // The looks scenes name their materials by.
  loadMaterials(engine.assets().dir() / "materials.json", materials());
}

}  // namespace mz
