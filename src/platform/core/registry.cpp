/*
 * Looks up component types by name, runs their registered operations and turns scene-file JSON
 * into typed values. The converters build on each other: vectors go through toFloat and path lists
 * through toPath, so an element fails by the same rule as a single value. A value of the wrong
 * kind or range throws std::runtime_error, whereas find and invoke report a miss by what they
 * return.
 */
#include "platform/core/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/object.h"

namespace mz {

const ComponentType* Registry::find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

// The type is looked up by the component's own typeName(), so an operation is found only if that
// name matches the one the type was registered under.
bool Registry::invoke(Component& component, const std::string& method) const {
  const ComponentType* t = find(component.typeName());
  if (!t) return false;
  auto it = t->methods.find(method);
  if (it == t->methods.end()) return false;
  it->second(component);
  return true;
}

namespace field {

using json = nlohmann::json;

float toFloat(const json& v) {
  if (!v.is_number()) throw std::runtime_error("expected a number, got " + v.dump());
  const double number = v.get<double>();
  // Written as a negated comparison so that NaN, which compares false with everything, is rejected
  // too. Converting a double beyond the float range, such as 1e39, would be undefined.
  if (!(std::fabs(number) <= std::numeric_limits<float>::max()))
    throw std::runtime_error("the number " + v.dump() + " is out of range");
  return static_cast<float>(number);
}

int toInt(const json& v) {
  if (!v.is_number_integer()) throw std::runtime_error("expected an integer, got " + v.dump());
  // The JSON parser stores non-negative integers as unsigned, so each form is compared in its own
  // type. Read as int64, 18446744073709551615 would become -1 and pass.
  const bool fits = v.is_number_unsigned()
                        ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                        : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                              v.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) throw std::runtime_error("the integer " + v.dump() + " is out of range");
  return v.get<int>();
}

bool toBool(const json& v) {
  if (!v.is_boolean()) throw std::runtime_error("expected true or false, got " + v.dump());
  return v.get<bool>();
}

std::string toString(const json& v) {
  if (!v.is_string()) throw std::runtime_error("expected a text, got " + v.dump());
  return v.get<std::string>();
}

namespace {
template <int N>
glm::vec<N, float> toVec(const json& v) {
  if (!v.is_array() || v.size() != N)
    throw std::runtime_error("expected " + std::to_string(N) + " numbers, got " + v.dump());
  glm::vec<N, float> out;
  for (int i = 0; i < N; ++i) out[i] = toFloat(v[i]);
  return out;
}
}  // namespace

Vec2 toVec2(const json& v) { return toVec<2>(v); }
Vec3 toVec3(const json& v) { return toVec<3>(v); }
Vec4 toVec4(const json& v) { return toVec<4>(v); }

std::string toPath(const json& v) {
  const std::string s = toString(v);
  if (s.empty()) throw std::runtime_error("empty object path");
  return s;
}

std::string toNameOf(const json& v, const std::vector<std::string>& names, const char* kind,
                     bool emptyAllowed) {
  std::string name = toString(v);
  if (name.empty() && emptyAllowed) return name;
  if (std::find(names.begin(), names.end(), name) != names.end()) return name;
  std::string known;
  for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
  throw std::runtime_error(std::string("unknown ") + kind + " '" + name + "' (known: " + known + ")");
}

std::vector<std::string> toPaths(const json& v) {
  if (!v.is_array()) throw std::runtime_error("expected a list of object paths, got " + v.dump());
  std::vector<std::string> paths;
  for (const auto& item : v) paths.push_back(toPath(item));
  return paths;
}

Component* componentOf(Object& object, const std::function<Component*(Object&)>& pick,
                       const std::string& typeName) {
  Component* c = pick(object);
  if (!c) {
    // typeid names come mangled here: N2mz4BodyE demangles to mz::Body and is reported as Body.
    // The demangled buffer comes from malloc, hence std::free as the deleter; a nonzero status
    // falls back to the raw name.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(typeName.c_str(), nullptr, nullptr, &status), std::free);
    std::string type = status == 0 ? readable.get() : typeName;
    if (type.rfind("mz::", 0) == 0) type = type.substr(4);
    throw std::runtime_error("object '" + object.path() + "' has no " + type + " component");
  }
  return c;
}

}  // namespace field
}  // namespace mz
