#pragma once
// Component types by name: a factory, the fields a scene file may set ("the values set in
// the editor") and the public operations a UI control may invoke by name.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mz {

class Object;

// A reference to an object template by name (assets/templates/NAME.json).
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
};

// Collects reference fields while a scene or template is built, to resolve them once every
// object exists. Paths are "A/B/C" from the scene root (or from the template root inside a
// template, where "." is the root itself); "./B" is relative to the component's own object.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual void defer(std::function<void()> resolve) = 0;
  // Sets `slot` to the object at `path` seen from `from` once every object exists. The path is
  // kept by reference: it lives in the compiled description, which outlasts the build.
  virtual void deferObject(Object*& slot, const std::string& path, Object& from) = 0;
  // Resolves a path seen from `from`, hidden objects included; throws with a clear message.
  virtual Object& resolve(const std::string& path, Object& from) = 0;
  // Told of every object path a field names as the field is compiled: a template's paths are
  // checked against its objects once the whole template is compiled.
  virtual void referTo(const std::string& /*path*/) {}
  // Template references are checked when the scene loads, not when a copy is first made.
  virtual bool templateExists(const std::string&) const { return true; }
  // Compiles the template now, so its own errors come with the scene's load; with
  // `rootComponent`, a template whose root lacks that component type is an error too.
  virtual void checkTemplate(const std::string& /*name*/, const char* /*rootComponent*/) {}
};

// Sets one field's value, converted beforehand, on a new component.
using FieldApply = std::function<void(Component&, LoadContext&)>;
// Converts a scene-file value once, when the scene or template is compiled; every copy made
// from it then only applies the result. Throws on a value the field cannot take.
using FieldSetter = std::function<FieldApply(const nlohmann::json&, LoadContext&)>;

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, FieldSetter> fields;
  std::map<std::string, std::function<void(Component&)>> methods;
  std::set<std::string> required;  // reference fields the component cannot work without
  // What it cannot work without on its own object or among its children, in the words a load
  // error says ("a Rigidbody on its object"); checked once the object's components exist.
  struct Need {
    std::string what;
    bool (*met)(const Object&);
  };
  std::vector<Need> needs;
};

template <class T>
class TypeBuilder;

class Registry {
 public:
  template <class T>
  TypeBuilder<T> add(const std::string& name);

  const ComponentType* find(const std::string& name) const;
  // Calls a public operation registered for the component's type; false if there is none.
  bool invoke(Component& component, const std::string& method) const;

  // Functions that put the game's process-wide statics back to their start values.
  void addStaticReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
  void resetStatics() const {
    for (const auto& r : resets_) r();
  }

 private:
  template <class T>
  friend class TypeBuilder;
  std::map<std::string, ComponentType> types_;
  std::vector<std::function<void()>> resets_;
};

namespace field {
// Conversions from scene-file values; each throws std::runtime_error naming what it expected.
float toFloat(const nlohmann::json& v);
int toInt(const nlohmann::json& v);
bool toBool(const nlohmann::json& v);
std::string toString(const nlohmann::json& v);
Vec2 toVec2(const nlohmann::json& v);
Vec3 toVec3(const nlohmann::json& v);
Vec4 toVec4(const nlohmann::json& v);
std::string toPath(const nlohmann::json& v);
std::vector<std::string> toPaths(const nlohmann::json& v);
// A text that must be one of the names the engine knows for a kind ("mesh", "clip"…); an
// empty text only when `emptyAllowed`.
std::string toNameOf(const nlohmann::json& v, const std::vector<std::string>& names, const char* kind,
                     bool emptyAllowed);
Component* componentOf(Object& object, const std::function<Component*(Object&)>& pick,
                       const std::string& typeName);
}  // namespace field

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& registry, ComponentType& type) : registry_(registry), type_(type) {}

  TypeBuilder& field(const std::string& name, float T::*member) {
    return value(name, member, field::toFloat);
  }
  TypeBuilder& field(const std::string& name, int T::*member) { return value(name, member, field::toInt); }
  TypeBuilder& field(const std::string& name, bool T::*member) { return value(name, member, field::toBool); }
  TypeBuilder& field(const std::string& name, std::string T::*member) {
    return value(name, member, field::toString);
  }
  TypeBuilder& field(const std::string& name, Vec2 T::*member) { return value(name, member, field::toVec2); }
  TypeBuilder& field(const std::string& name, Vec3 T::*member) { return value(name, member, field::toVec3); }
  TypeBuilder& field(const std::string& name, Vec4 T::*member) { return value(name, member, field::toVec4); }
  // With `rootComponent`, the copies are used as that component: the template's root must have it.
  TypeBuilder& field(const std::string& name, TemplateRef T::*member, const char* rootComponent = nullptr) {
    return prepare(name, [member, rootComponent](const nlohmann::json& v, LoadContext& ctx) {
      TemplateRef ref{field::toString(v)};
      if (!ref.empty() && !ctx.templateExists(ref.name))
        throw std::runtime_error("no template '" + ref.name + "' (templates/" + ref.name + ".json)");
      if (!ref.empty()) ctx.checkTemplate(ref.name, rootComponent);
      return apply(member, std::move(ref));
    });
  }
  TypeBuilder& field(const std::string& name, Object* T::*member) {
    return prepare(name, [member](const nlohmann::json& v, LoadContext& compiling) -> FieldApply {
      std::string path = field::toPath(v);
      compiling.referTo(path);
      return [member, path = std::move(path)](Component& component, LoadContext& ctx) {
        T& c = static_cast<T&>(component);
        ctx.deferObject(c.*member, path, c.object());
      };
    });
  }
  TypeBuilder& field(const std::string& name, std::vector<Object*> T::*member) {
    return prepare(name, [member](const nlohmann::json& v, LoadContext& compiling) -> FieldApply {
      std::vector<std::string> paths = field::toPaths(v);
      for (const std::string& p : paths) compiling.referTo(p);
      return [member, paths = std::move(paths)](Component& component, LoadContext& ctx) {
        T& c = static_cast<T&>(component);
        ctx.defer([&c, member, paths, &ctx] {
          (c.*member).clear();
          for (const auto& p : paths) (c.*member).push_back(&ctx.resolve(p, c.object()));
        });
      };
    });
  }
  // A reference to a component of type C on the object at a path.
  template <class C>
  TypeBuilder& field(const std::string& name, C* T::*member) {
    return prepare(name, [member](const nlohmann::json& v, LoadContext& compiling) -> FieldApply {
      std::string path = field::toPath(v);
      compiling.referTo(path);
      return [member, path = std::move(path)](Component& component, LoadContext& ctx) {
        T& c = static_cast<T&>(component);
        ctx.defer([&c, member, path, &ctx] {
          Object& target = ctx.resolve(path, c.object());
          c.*member = static_cast<C*>(field::componentOf(
              target, [](Object& o) -> Component* { return o.template getComponent<C>(); },
              typeid(C).name()));
        });
      };
    });
  }
  // A text naming one of `names()`: an unknown name is a load error, never a silent default.
  TypeBuilder& name(const std::string& name, std::string T::*member,
                    const std::vector<std::string>& (*names)(), const char* kind, bool emptyAllowed) {
    return prepare(name, [=](const nlohmann::json& v, LoadContext&) {
      return apply(member, field::toNameOf(v, names(), kind, emptyAllowed));
    });
  }
  // Any other field kind: the caller converts the value, for every copy.
  TypeBuilder& custom(const std::string& name,
                      std::function<void(T&, const nlohmann::json&, LoadContext&)> f) {
    return prepare(name, [f = std::move(f)](const nlohmann::json& v, LoadContext&) -> FieldApply {
      return [f, &v](Component& c, LoadContext& ctx) { f(static_cast<T&>(c), v, ctx); };
    });
  }
  // Fields the scene must set: a load error names the one left out, instead of a null
  // reference at the first frame.
  TypeBuilder& required(std::initializer_list<const char*> names) {
    for (const char* n : names) type_.required.insert(n);
    return *this;
  }
  // A component of type C on the same object ("a Rigidbody on its object").
  template <class C>
  TypeBuilder& needs(const char* what) {
    return needs(what, [](const Object& o) { return o.template getComponent<C>() != nullptr; });
  }
  TypeBuilder& needs(const char* what, bool (*met)(const Object&)) {
    type_.needs.push_back({what, met});
    return *this;
  }
  TypeBuilder& method(const std::string& name, void (T::*fn)()) {
    type_.methods[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  // An operation that is one member call with a fixed argument ("Watch3" → watch(2)).
  TypeBuilder& method(const std::string& name, std::function<void(T&)> fn) {
    type_.methods[name] = [fn = std::move(fn)](Component& c) { fn(static_cast<T&>(c)); };
    return *this;
  }

 private:
  template <class V>
  static FieldApply apply(V T::*member, V value) {
    return [member, value = std::move(value)](Component& c, LoadContext&) {
      static_cast<T&>(c).*member = value;
    };
  }
  template <class V, class Convert>
  TypeBuilder& value(const std::string& name, V T::*member, Convert convert) {
    return prepare(name, [member, convert](const nlohmann::json& v, LoadContext&) {
      return apply(member, V(convert(v)));
    });
  }
  TypeBuilder& prepare(const std::string& name, FieldSetter setter) {
    type_.fields[name] = std::move(setter);
    return *this;
  }
  Registry& registry_;
  ComponentType& type_;
};

template <class T>
TypeBuilder<T> Registry::add(const std::string& name) {
  ComponentType& type = types_[name];
  type.name = name;
  type.create = [] { return std::make_unique<T>(); };
  return TypeBuilder<T>(*this, type);
}

}  // namespace mz
