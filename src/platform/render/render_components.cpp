/*
 * Holds the process's one material library, which makes a material when its name is first asked
 * for.
 */
#include "platform/render/render_components.h"

namespace mz {

// References stay valid as the library grows: std::map never moves its nodes.
Material& MaterialLibrary::get(const std::string& name) {
  auto [it, inserted] = materials_.try_emplace(name);
  if (inserted) {
    it->second.name = name;
    names_.push_back(name);
  }
  return it->second;
}

MaterialLibrary& materials() {
  static MaterialLibrary library;
  return library;
}

const std::vector<std::string>& materialNames() { return materials().names(); }

}  // namespace mz
