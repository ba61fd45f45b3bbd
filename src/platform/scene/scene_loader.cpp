#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace mz {
namespace {

using json = nlohmann::json;

// Nesting deeper than this (objects, children, values) is refused as soon as it is read.
constexpr int kMaxDepth = 256;
// A string grown by substitution beyond this is refused, not built.
constexpr size_t kMaxSubstituted = 1 << 16;

// One pass: the text put in for "${var}" is not searched again, so a value that names itself
// cannot loop.
void substitute(json& node, const json& vars, const std::string& file) {
  // Two forms with different results: with n = 3, "$n" becomes the number 3, while "${n} lives"
  // becomes the text "3 lives" and "${n}" alone the text "3". Object keys are left as they are.
  if (node.is_string()) {
    std::string s = node.get<std::string>();
    // The whole rest of the string is the variable's name, so "$n lives" looks up "n lives" and
    // fails. A lone "$" stays as text.
    if (s.size() > 1 && s[0] == '$' && s[1] != '{') {
      auto it = vars.find(s.substr(1));
      if (it == vars.end()) throw SceneError(file + ": unknown variable '" + s + "'");
      node = *it;
      return;
    }
    for (size_t at = 0; (at = s.find("${", at)) != std::string::npos;) {
      const size_t end = s.find('}', at);
      if (end == std::string::npos) throw SceneError(file + ": unclosed '${' in \"" + s + "\"");
      const std::string key = s.substr(at + 2, end - at - 2);
      auto it = vars.find(key);
      if (it == vars.end()) throw SceneError(file + ": unknown variable '${" + key + "}'");
      const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
      // Checked before the replacement, so many placeholders with long values stop here and the
      // oversized text is not built.
      if (s.size() + text.size() > kMaxSubstituted)
        throw SceneError(file + ": '${" + key + "}' makes a text longer than " +
                         std::to_string(kMaxSubstituted) + " bytes");
      s.replace(at, end - at + 1, text);
      at += text.size();
    }
    node = s;
  } else if (node.is_array() || node.is_object()) {
    for (auto& child : node) substitute(child, vars, file);
  }
}

// The array under `key`, or null when absent; anything else is an error naming the field.
const json* listOf(const json& d, const char* key, const std::string& where) {
  auto it = d.find(key);
  if (it == d.end()) return nullptr;
  if (!it->is_array())
    throw SceneError(where + ": field '" + key + "' must be a list, got " + it->type_name());
  return &*it;
}

// The key must be present: scene() checks that with contains() before it calls this.
std::string nameIn(const json& d, const char* key, const std::string& where) {
  auto it = d.find(key);
  if (!it->is_string()) throw SceneError(where + ": field '" + key + "' must be a name, got " + it->dump());
  return it->get<std::string>();
}

// A name that becomes one file name in its folder: no way out of the folder, and no NUL or other
// control character, which would cut the path short or hide in a message.
bool fileNameOnly(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find("..") == std::string_view::npos &&
         std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Where a child object sits in the path, as std::getline would split it: "A//B" has an empty
// middle part, a trailing '/' adds nothing.
Object* walkChildren(Object* from, std::string_view path) {
  size_t at = 0;
  while (from && at < path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    from = from->findChild(std::string(path.substr(at, end - at)));
    // Steps over the '/'. For "a/b" the position goes 0, 2, 4, and 4 is past the size of 3, which
    // ends the loop. An empty path returns the starting object itself.
    at = end + 1;
  }
  return from;
}

}  // namespace

struct TemplateObjectPlan {
  struct Field {
    std::string key;
    FieldApply apply;  // the value converted when the plan was compiled
  };
  struct ComponentPlan {
    std::string type;
    std::function<std::unique_ptr<Component>()> create;
    std::optional<bool> enabled;
    std::vector<Field> fields;                                // in the description's order
    const std::vector<ComponentType::Need>* needs = nullptr;  // the registry's, when it has any
  };
  std::string name;
  std::string path;
  std::optional<std::string> tag;
  std::optional<bool> active;
  std::optional<Vec3> position;
  std::optional<Vec3> rotation;
  std::optional<Vec3> scale;
  std::vector<ComponentPlan> components;
  std::vector<TemplateObjectPlan> children;
};

// A scene compiled once, like a template: a level restarts from the same plan.
struct ScenePlan {
  // Compared by address when the plan is looked up: the same name with another description does
  // not reuse this plan.
  const json* source = nullptr;  // the cached description it was compiled from
  std::vector<TemplateObjectPlan> objects;
};

struct TemplatePlan {
  const json* source = nullptr;  // the cached description it was compiled from
  std::string file;
  TemplateObjectPlan root;
};

Assets::Assets(std::filesystem::path dir) : dir_(std::move(dir)) {}
// Defined here because destroying the cached plans needs ScenePlan and TemplatePlan as complete
// types.
Assets::~Assets() = default;

json Assets::readFile(const std::filesystem::path& file) const {
  std::ifstream in(file);
  if (!in) throw SceneError(file.string() + ": cannot open the file");
  try {
    const json::parser_callback_t depthLimit = [&](int depth, json::parse_event_t, json&) {
      if (depth > kMaxDepth)
        throw SceneError(file.string() + ": nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return true;
    };
    return json::parse(in, depthLimit, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {  // bad syntax, or a number too large for a double
    throw SceneError(file.string() + ": not valid JSON: " + e.what());
  }
}

bool Assets::templateExists(const std::string& name) const {
  return templates_.count(name) ||
         (fileNameOnly(name) && std::filesystem::exists(dir_ / "templates" / (name + ".json")));
}

bool Assets::sceneExists(const std::string& name) const {
  return fileNameOnly(name) && std::filesystem::exists(dir_ / "scenes" / (name + ".json"));
}

std::shared_ptr<const json> Assets::scene(const std::string& name) const {
  // A level restarts from the same description: merged and substituted once per name.
  if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
  if (!sceneExists(name))
    throw SceneError("unknown scene '" + name + "' (no " + (dir_ / "scenes" / (name + ".json")).string() +
                     ")");
  const auto file = dir_ / "scenes" / (name + ".json");
  json own = readFile(file);
  if (!own.is_object()) throw SceneError(file.string() + ": the top level must be an object");
  const auto varsOf = [](const json& d, const std::filesystem::path& f) {
    auto it = d.find("vars");
    if (it == d.end()) return json::object();
    if (!it->is_object())
      throw SceneError(f.string() + ": field 'vars' must be an object, got " + it->type_name());
    return *it;
  };
  const auto objectsOf = [](json& d, const std::filesystem::path& f) {
    if (!d.is_object()) throw SceneError(f.string() + ": the top level must be an object");
    const json* list = listOf(d, "objects", f.string());
    return list ? std::move(d["objects"]) : json::array();
  };
  json vars = varsOf(own, file);
  json objects = json::array();
  std::vector<std::string> parts;
  const auto addParts = [&](const json& d, const std::filesystem::path& f) {
    if (const json* list = listOf(d, "include", f.string()))
      for (const json& p : *list) {
        if (!p.is_string())
          throw SceneError(f.string() + ": field 'include' must list part names, got " + p.dump());
        // A part listed twice (by the base and the scene) is loaded once.
        if (std::find(parts.begin(), parts.end(), p.get<std::string>()) == parts.end()) parts.push_back(p);
      }
  };
  if (own.contains("base")) {
    const std::string base = nameIn(own, "base", file.string());
    if (!sceneExists(base)) throw SceneError(file.string() + ": unknown base scene '" + base + "'");
    const auto baseFile = dir_ / "scenes" / (base + ".json");
    json baseScene = readFile(baseFile);
    if (!baseScene.is_object()) throw SceneError(baseFile.string() + ": the top level must be an object");
    const json baseVars = varsOf(baseScene, baseFile);  // held: items() of a temporary dangles
    for (const auto& [k, v] : baseVars.items())
      if (!vars.contains(k)) vars[k] = v;  // the base's values are defaults
    addParts(baseScene, baseFile);
    json baseObjects = objectsOf(baseScene, baseFile);
    substitute(baseObjects, vars, baseFile.string());
    for (auto& o : baseObjects) objects.push_back(std::move(o));
  }
  // Parts shared by many scenes (HUD, controls), from assets/scenes/parts/, after the base.
  addParts(own, file);
  for (const auto& part : parts) {
    if (!fileNameOnly(part)) throw SceneError(file.string() + ": bad part name '" + part + "'");
    const auto partFile = dir_ / "scenes" / "parts" / (part + ".json");
    json partScene = readFile(partFile);
    json partObjects = objectsOf(partScene, partFile);
    substitute(partObjects, vars, partFile.string());
    for (auto& o : partObjects) objects.push_back(std::move(o));
  }
  json ownObjects = objectsOf(own, file);
  substitute(ownObjects, vars, file.string());
  for (auto& o : ownObjects) objects.push_back(std::move(o));
  auto result = std::make_shared<const json>(json{{"file", file.string()}, {"objects", std::move(objects)}});
  scenes_.emplace(name, result);
  return result;
}

const json& Assets::templ(const std::string& name) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second;
  if (!fileNameOnly(name)) throw SceneError("bad template name '" + name + "'");
  const auto file = dir_ / "templates" / (name + ".json");
  json d = readFile(file);
  if (!d.is_object()) throw SceneError(file.string() + ": a template must be one object");
  d["__file"] = file.string();
  return templates_.emplace(name, std::move(d)).first->second;
}

// Read in place: copying a subtree per level made deep files cost memory by the square.
const json& SceneBuilder::list(const json& d, const char* key, const std::string& path) const {
  // Static because a reference is returned: a missing key needs an empty list that outlives the
  // call.
  static const json none = json::array();
  auto it = d.find(key);
  if (it == d.end()) return none;
  if (!it->is_array()) fail(path, std::string("field '") + key + "' must be a list, got " + it->type_name());
  return *it;
}

// The object's own path is not known until it has a name, so errors here give the parent's path
// followed by "/?".
std::string SceneBuilder::objectName(const json& d, const std::string& parentPath) const {
  auto it = d.find("name");
  if (it == d.end()) return "Object";
  if (!it->is_string()) fail(parentPath + "/?", "field 'name' must be a text, got " + it->dump());
  return it->get<std::string>();
}

std::string SceneBuilder::componentType(const json& c, const std::string& path) const {
  if (!c.is_object()) fail(path, "a component must be a JSON object, got " + c.dump());
  auto it = c.find("type");
  if (it == c.end() || !it->is_string()) fail(path, "a component needs a 'type' naming it");
  return it->get<std::string>();
}

// Checks that the key is there, not what it holds; the value is converted later, in replay().
void SceneBuilder::requireFields(const ComponentType& type, const json& c, const std::string& path) const {
  for (const std::string& name : type.required)
    if (!c.contains(name))
      fail(path, "component '" + type.name + "': field '" + name + "' is needed and not set");
}

namespace {
// The file a description came from, for messages. Viewed, not copied: a template is built
// again for every copy made of it.
std::string_view fileName(const json& description, const char* key, const std::string& otherwise) {
  const auto it = description.find(key);
  if (it == description.end() || !it->is_string()) return otherwise;
  return it->get_ref<const std::string&>();
}
}  // namespace

bool SceneBuilder::templateExists(const std::string& name) const {
  return engine_.assets().templateExists(name);
}

void SceneBuilder::fail(const std::string& objectPath, const std::string& what) const {
  throw SceneError(std::string(file_) + ": object '" + objectPath + "': " + what);
}

// Checks an object description and keeps what building it needs; scenes and templates both go
// through here, so object keys are read in one place. Field values are converted here, once per
// plan; a template is compiled when its first copy is made, so its field errors come then.
void SceneBuilder::compile(TemplateObjectPlan& plan, const json& d, const std::string& parentPath) {
  if (!d.is_object()) fail(parentPath + "/?", "an object description must be a JSON object");
  plan.name = objectName(d, parentPath);
  plan.path = parentPath.empty() ? plan.name : parentPath + "/" + plan.name;
  const std::string& path = plan.path;
  for (auto& [key, value] : d.items()) {
    try {
      if (key == "name" || key == "__file" || key == "components" || key == "children") continue;
      if (key == "tag")
        plan.tag = field::toString(value);
      else if (key == "active")
        plan.active = field::toBool(value);
      else if (key == "position")
        plan.position = field::toVec3(value);
      else if (key == "rotation")
        plan.rotation = field::toVec3(value);
      else if (key == "scale")
        plan.scale = field::toVec3(value);
      else
        fail(path, "unknown key '" + key + "'");
    } catch (const SceneError&) {
      throw;
    } catch (const std::exception& e) {
      fail(path, "field '" + key + "': " + e.what());
    }
  }
  {
    for (const json& c : list(d, "components", path)) {
      TemplateObjectPlan::ComponentPlan& component = plan.components.emplace_back();
      component.type = componentType(c, path);
      const ComponentType* info = engine_.registry().find(component.type);
      if (!info) fail(path, "unknown component type '" + component.type + "'");
      component.create = info->create;
      if (!info->needs.empty()) component.needs = &info->needs;
      for (auto& [key, value] : c.items()) {
        if (key == "type") continue;
        auto setter = info->fields.find(key);
        if (key != "enabled" && setter == info->fields.end())
          fail(path, "component '" + component.type + "': unknown field '" + key + "'");
        try {
          compilingField_ = {&path, &component.type, &key};
          if (key == "enabled")
            component.enabled = field::toBool(value);
          else
            component.fields.push_back({key, setter->second(value, *this)});
        } catch (const SceneError&) {
          throw;
        } catch (const std::exception& e) {
          fail(path, "component '" + component.type + "': field '" + key + "': " + e.what());
        }
      }
      requireFields(*info, c, path);
    }
  }
  for (const json& child : list(d, "children", path)) {
    if (templatePaths_) templatePaths_->at.push_back(plan.children.size());
    compile(plan.children.emplace_back(), child, path);
    if (templatePaths_) templatePaths_->at.pop_back();
  }
}

void SceneBuilder::referTo(const std::string& path) {
  if (!templatePaths_ || !compilingField_.path) return;
  templatePaths_->refs.push_back(
      {templatePaths_->at, *compilingField_.path, *compilingField_.type, *compilingField_.key, path});
}

namespace {
// The plan a copy's path would reach, as resolve() and walkChildren() walk the built objects.
const TemplateObjectPlan* walkPlan(const TemplateObjectPlan* from, std::string_view path) {
  size_t at = 0;
  while (from && at < path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(at, end - at);
    const auto it = std::find_if(from->children.begin(), from->children.end(),
                                 [&](const TemplateObjectPlan& c) { return c.name == name; });
    from = it == from->children.end() ? nullptr : &*it;
    at = end + 1;
  }
  return from;
}
}  // namespace

// Every object path a template's fields name must lead to one of its objects: checked once, as
// it is compiled, rather than failing when a copy is made in the middle of a level.
void SceneBuilder::checkPaths(const TemplateObjectPlan& root, const TemplatePaths& paths) const {
  for (const TemplatePaths::Ref& ref : paths.refs) {
    if (ref.path == ".") continue;
    const TemplateObjectPlan* from = &root;
    std::string_view rest = ref.path;
    if (rest.rfind("./", 0) == 0) {
      for (size_t i : ref.object) from = &from->children[i];
      rest.remove_prefix(2);
    }
    if (!walkPlan(from, rest))
      fail(ref.objectPath,
           "component '" + ref.type + "': field '" + ref.key + "': no object at path '" + ref.path + "'");
  }
}

std::unique_ptr<Object> SceneBuilder::replay(const TemplateObjectPlan& plan) {
  auto object = std::make_unique<Object>(scene_, plan.name);
  Object& o = *object;
  o.components_.reserve(plan.components.size());
  o.children_.reserve(plan.children.size());
  if (plan.tag) o.setTag(*plan.tag);
  if (plan.active) o.active_ = *plan.active;
  if (plan.position) o.setLocalPosition(*plan.position);
  if (plan.rotation) o.setLocalEulerAngles(*plan.rotation);
  if (plan.scale) o.setLocalScale(*plan.scale);
  for (const TemplateObjectPlan::ComponentPlan& c : plan.components) {
    Component& component = o.addComponent(c.create());
    component.typeName_ = c.type;
    if (c.enabled) component.setEnabled(*c.enabled);
    for (const TemplateObjectPlan::Field& f : c.fields) {
      place_ = {&plan.path, &c.type, &f.key};
      try {
        f.apply(component, *this);
      } catch (const std::exception& e) {
        fail(plan.path, "component '" + c.type + "': field '" + f.key + "': " + e.what());
      }
    }
  }
  place_ = {};
  for (const TemplateObjectPlan& child : plan.children) o.addChild(replay(child));
  for (const TemplateObjectPlan::ComponentPlan& c : plan.components)
    if (c.needs) needChecks_.push_back({&o, &plan.path, &c.type, c.needs});
  return object;
}

const TemplatePlan& SceneBuilder::planFor(const std::string& templateName, const json& description,
                                          std::unique_ptr<TemplatePlan>& uncached) {
  Assets& assets = engine_.assets();
  if (auto it = assets.plans_.find(templateName);
      it != assets.plans_.end() && it->second->source == &description)
    return *it->second;
  auto plan = std::make_unique<TemplatePlan>();
  plan->source = &description;
  plan->file = std::string(file_);
  TemplatePaths paths;
  TemplatePaths* const outer = std::exchange(templatePaths_, &paths);
  const FieldPlace outerField = std::exchange(compilingField_, {});
  try {
    compile(plan->root, description, "");
  } catch (...) {
    templatePaths_ = outer;
    compilingField_ = outerField;
    throw;
  }
  templatePaths_ = outer;
  compilingField_ = outerField;
  checkPaths(plan->root, paths);
  // Only the assets' own parsed templates are kept: any other description may not outlive the call.
  auto cached = assets.templates_.find(templateName);
  if (cached == assets.templates_.end() || &cached->second != &description) {
    uncached = std::move(plan);
    return *uncached;
  }
  return *(assets.plans_[templateName] = std::move(plan));
}

void SceneBuilder::checkTemplate(const std::string& name, const char* rootComponent) {
  // A template whose copies make copies of it is compiled once.
  if (std::find(checking_.begin(), checking_.end(), name) != checking_.end()) return;
  const json& description = engine_.assets().templ(name);
  const std::string_view outer = file_;
  checking_.push_back(name);
  file_ = fileName(description, "__file", name);
  std::unique_ptr<TemplatePlan> uncached;
  const TemplatePlan* plan = nullptr;
  try {
    plan = &planFor(name, description, uncached);
  } catch (...) {
    file_ = outer;
    checking_.pop_back();
    throw;
  }
  file_ = outer;
  checking_.pop_back();
  if (!rootComponent) return;
  for (const TemplateObjectPlan::ComponentPlan& c : plan->root.components)
    if (c.type == rootComponent) return;
  throw std::runtime_error("template '" + name + "' has no " + rootComponent +
                           " component on its root object");
}

// Finds the object a path means, seen from `from`. While a template copy is being finished, a
// plain path starts at the copy's root without naming it: "Door/Handle" is the root's child Door,
// then its child Handle. Otherwise a plain path is looked up in the scene.
Object& SceneBuilder::resolve(const std::string& path, Object& from) {
  // Inside a template "." is the copy's root, while a path that begins with "./" starts at `from`
  // even there.
  if (path == ".") {
    if (templateRoot_) return *templateRoot_;
    return from;
  }
  Object* found = nullptr;
  if (path.rfind("./", 0) == 0) {
    found = walkChildren(&from, std::string_view(path).substr(2));
  } else if (templateRoot_) {
    found = walkChildren(templateRoot_, path);
  } else {
    found = scene_.findPathAny(path);
  }
  // Not a SceneError, so that finish() catches it and adds the object, component and field.
  if (!found) throw std::runtime_error("no object at path '" + path + "'");
  return *found;
}

namespace {
// "created" in scene order, depth first.
void runCreated(Object& o) {
  for (const auto& c : o.components()) c->created();
  for (const auto& child : o.children()) runCreated(*child);
}
}  // namespace

void SceneBuilder::finish(std::span<Object* const> roots) {
  for (Deferred& d : deferred_) {
    try {
      if (d.resolve)
        d.resolve();
      else
        *d.object.slot = &resolve(*d.object.path, *d.object.from);
    } catch (const SceneError&) {
      throw;
    } catch (const std::exception& e) {
      if (!d.place.path) throw;
      fail(*d.place.path, "component '" + *d.place.type + "': field '" + *d.place.key + "': " + e.what());
    }
  }
  deferred_.clear();
  // After the references, as their errors come first: what a component needs beside it.
  for (const NeedCheck& check : needChecks_)
    for (const ComponentType::Need& need : *check.needs)
      if (!need.met(*check.object)) fail(*check.path, "component '" + *check.type + "' needs " + need.what);
  needChecks_.clear();
  try {
    for (Object* r : roots) runCreated(*r);
  } catch (const std::exception& e) {
    throw SceneError(std::string(file_) + ": " + e.what());
  }
}

void SceneBuilder::build(const json& description, const std::string& sceneName) {
  file_ = fileName(description, "file", sceneName);
  Assets& assets = engine_.assets();
  // Only the assets' own cached descriptions keep their plan: any other may not outlive the call.
  const auto cached = assets.scenes_.find(sceneName);
  const bool keep = cached != assets.scenes_.end() && cached->second.get() == &description;
  const ScenePlan* plan = nullptr;
  if (keep)
    if (auto it = assets.scenePlans_.find(sceneName);
        it != assets.scenePlans_.end() && it->second->source == &description)
      plan = it->second.get();
  // A fresh plan lives until the references are resolved: their error messages point into it.
  std::unique_ptr<ScenePlan> fresh;
  if (!plan) {
    const json& objects = description.at("objects");
    fresh = std::make_unique<ScenePlan>();
    fresh->source = &description;
    fresh->objects.resize(objects.size());
    size_t i = 0;
    for (const json& d : objects) compile(fresh->objects[i++], d, "");
    plan = fresh.get();
  }
  std::vector<Object*> roots;
  roots.reserve(plan->objects.size());
  for (const TemplateObjectPlan& object : plan->objects) roots.push_back(&scene_.adopt(replay(object)));
  if (fresh && keep) assets.scenePlans_[sceneName] = std::move(fresh);
  finish(roots);
}

Object& SceneBuilder::instantiate(const std::string& templateName) {
  // A maze copies one template a thousand times: after the first copy only its plan is looked up.
  Assets& assets = engine_.assets();
  std::unique_ptr<TemplatePlan> uncached;
  const TemplatePlan* plan = nullptr;
  if (auto it = assets.plans_.find(templateName); it != assets.plans_.end()) {
    plan = it->second.get();
    file_ = plan->file;
  } else {
    const json& description = assets.templ(templateName);
    file_ = fileName(description, "__file", templateName);
    plan = &planFor(templateName, description, uncached);
  }
  auto built = replay(plan->root);
  templateRoot_ = built.get();
  Object& root = scene_.adopt(std::move(built));
  Object* const roots[] = {&root};
  finish(roots);
  templateRoot_ = nullptr;
  return root;
}

}  // namespace mz
