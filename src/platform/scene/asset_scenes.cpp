/*
 * Answers the engine's scene requests: descriptions come from the Assets, while building and
 * instantiating each use a fresh SceneBuilder, so no builder state carries over.
 */
#include "platform/scene/asset_scenes.h"

#include "platform/core/engine.h"
#include "platform/scene/scene_loader.h"

namespace mz {

std::shared_ptr<const nlohmann::json> AssetScenes::description(const std::string& scene) {
  return assets_.scene(scene);
}

void AssetScenes::build(Scene& scene, const nlohmann::json& description, const std::string& name) {
  SceneBuilder(engine_, scene).build(description, name);
}

Object& AssetScenes::instantiate(Scene& scene, const std::string& templateName) {
  return SceneBuilder(engine_, scene).instantiate(templateName);
}

void installScenes(Engine& engine) {
  // Comes first because the scene maker keeps a reference to these Assets.
  Assets& assets = engine.parts().give<Assets>(std::make_unique<Assets>(engine.assetDir()));
  engine.setSceneMaker(std::make_unique<AssetScenes>(engine, assets));
}

}  // namespace mz
