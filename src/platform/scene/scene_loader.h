#pragma once
// Scene and template files. A scene is assets/scenes/NAME.json:
//   { "base": "level_base", "vars": { "tag": "l7" }, "objects": [ OBJECT, … ] }
// "base" names another scene file whose objects come first, then the objects of every file of
// assets/scenes/parts/ that the base or the scene lists under "include"; in all of them "$var" is
// replaced by the value of var and "${var}" inside a longer string by its text. A template is
// assets/templates/NAME.json holding one OBJECT:
//   { "name", "tag", "active", "position", "rotation" (Euler degrees), "scale",
//     "components": [ { "type": "Motor", "movespeed": 15, "moveJostick": "Canvas/Joystick" } ],
//     "children": [ OBJECT, … ] }
// A file that does not load gives one SceneError naming the file, the object and the field.

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace mz {

class Engine;
class Object;
class Scene;

// The message quotes what the file holds, so control characters in it are escaped.
struct SceneError : std::runtime_error {
  explicit SceneError(const std::string& what) : std::runtime_error(printable(what)) {}
};

// A template compiled once: per object its name, tag and transform, per component its type and
// its field setters with their values. Copies replay the plan instead of walking the JSON.
struct TemplatePlan;
struct TemplateObjectPlan;
struct ScenePlan;

class Assets {
 public:
  explicit Assets(std::filesystem::path dir);
  const std::filesystem::path& dir() const { return dir_; }
  // The scene's description with its base merged and its variables substituted; read once,
  // then cached.
  std::shared_ptr<const nlohmann::json> scene(const std::string& name) const;
  // A template's object description; parsed once, then cached.
  const nlohmann::json& templ(const std::string& name);
  bool sceneExists(const std::string& name) const;
  bool templateExists(const std::string& name) const;
  ~Assets();

 private:
  friend class SceneBuilder;
  nlohmann::json readFile(const std::filesystem::path& file) const;
  std::filesystem::path dir_;
  std::map<std::string, nlohmann::json> templates_;
  mutable std::map<std::string, std::shared_ptr<const nlohmann::json>> scenes_;
  std::map<std::string, std::unique_ptr<TemplatePlan>> plans_;
  std::map<std::string, std::unique_ptr<ScenePlan>> scenePlans_;
};

// Builds objects from descriptions into a scene.
class SceneBuilder : public LoadContext {
 public:
  SceneBuilder(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}

  // Builds the scene's objects, resolves references, then runs "created" in scene order.
  void build(const nlohmann::json& description, const std::string& sceneName);
  // Builds one copy of the assets' template as a top-level object (created runs before it returns).
  Object& instantiate(const std::string& templateName);

  void defer(std::function<void()> resolve) override { later({std::move(resolve), {}, place_}); }
  void deferObject(Object*& slot, const std::string& path, Object& from) override {
    later({{}, {&slot, &path, &from}, place_});
  }
  Object& resolve(const std::string& path, Object& from) override;
  bool templateExists(const std::string& name) const override;
  void checkTemplate(const std::string& name, const char* rootComponent) override;
  void referTo(const std::string& path) override;

 private:
  const nlohmann::json& list(const nlohmann::json& d, const char* key, const std::string& path) const;
  std::string objectName(const nlohmann::json& d, const std::string& parentPath) const;
  std::string componentType(const nlohmann::json& c, const std::string& path) const;
  void requireFields(const ComponentType& type, const nlohmann::json& c, const std::string& path) const;
  const TemplatePlan& planFor(const std::string& templateName, const nlohmann::json& description,
                              std::unique_ptr<TemplatePlan>& uncached);
  void compile(TemplateObjectPlan& plan, const nlohmann::json& d, const std::string& parentPath);
  std::unique_ptr<Object> replay(const TemplateObjectPlan& plan);
  void finish(std::span<Object* const> roots);
  [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const;

  Engine& engine_;
  Scene& scene_;
  std::string_view file_;  // in the description being built
  Object* templateRoot_ = nullptr;
  // The field being set while a plan is replayed, so a reference it defers names its place when
  // it fails. Points into the plan, which lives until the references are resolved.
  struct FieldPlace {
    const std::string* path = nullptr;
    const std::string* type = nullptr;
    const std::string* key = nullptr;
  };
  // A plain object reference needs no closure of its own, so it costs no allocation per copy.
  struct ObjectRef {
    Object** slot = nullptr;
    const std::string* path = nullptr;
    Object* from = nullptr;
  };
  struct Deferred {
    std::function<void()> resolve;  // or, when empty, `object`
    ObjectRef object;
    FieldPlace place;
  };
  void later(Deferred d) {
    if (deferred_.empty()) deferred_.reserve(8);  // the first push allocates anyway; a copy has a few
    deferred_.push_back(std::move(d));
  }
  FieldPlace place_;
  std::vector<Deferred> deferred_;
  struct NeedCheck {
    Object* object;
    const std::string* path;  // in the plan, like FieldPlace
    const std::string* type;
    const std::vector<ComponentType::Need>* needs;
  };
  std::vector<NeedCheck> needChecks_;
  // The object paths a template's fields name, while it is compiled; null for a scene, whose
  // references are resolved as it is built.
  struct TemplatePaths {
    struct Ref {
      std::vector<size_t> object;  // child indexes from the template root
      std::string objectPath, type, key, path;
    };
    std::vector<size_t> at;  // where compile() is
    std::vector<Ref> refs;
  };
  void checkPaths(const TemplateObjectPlan& root, const TemplatePaths& paths) const;
  TemplatePaths* templatePaths_ = nullptr;
  FieldPlace compilingField_;          // the field whose setter is running in compile()
  std::vector<std::string> checking_;  // templates being compiled from a reference, outermost first
};

}  // namespace mz
