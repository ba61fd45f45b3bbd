#pragma once
// The engine's scene maker over the files under assets/ (scene_loader.h), and the installing of
// it with the Assets it reads.

#include "platform/core/scene_maker.h"

namespace mz {

class Assets;
class Engine;

class AssetScenes : public SceneMaker {
 public:
  AssetScenes(Engine& engine, Assets& assets) : engine_(engine), assets_(assets) {}
  std::shared_ptr<const nlohmann::json> description(const std::string& scene) override;
  void build(Scene& scene, const nlohmann::json& description, const std::string& name) override;
  Object& instantiate(Scene& scene, const std::string& templateName) override;

 private:
  Engine& engine_;
  Assets& assets_;
};

// Gives the engine the Assets of its asset folder and the scene maker reading them.
void installScenes(Engine& engine);

}  // namespace mz
