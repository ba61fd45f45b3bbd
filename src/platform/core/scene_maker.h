#pragma once
// How scenes and template copies get their objects. The engine asks; the scene room answers from
// the files under assets/ (platform/scene/asset_scenes.h).

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace mz {

class Object;
class Scene;

class SceneMaker {
 public:
  virtual ~SceneMaker() = default;
  // A scene's description by name; throws when the file is bad.
  virtual std::shared_ptr<const nlohmann::json> description(const std::string& scene) = 0;
  // Builds a description's objects into `scene`, then runs their "created" steps.
  virtual void build(Scene& scene, const nlohmann::json& description, const std::string& name) = 0;
  // One copy of a template as a top-level object of `scene`.
  virtual Object& instantiate(Scene& scene, const std::string& templateName) = 0;
};

}  // namespace mz
