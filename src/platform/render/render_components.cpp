/*
 * Holds the process's one material library, which creates a material the first time its name is
 * asked for, and hands sound clips to the engine.
 */
#include "platform/render/render_components.h"

#include "platform/core/engine.h"

namespace mz {

Material& MaterialLibrary::get(const std::string& name) {
  auto [it, inserted] = materials_.try_emplace(name);
  if (inserted) {
    // The material learns its own name only here.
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

void AudioSource::playOneShot() {
  if (!clip.empty()) engine().audio().playOnce(clip);
}

}  // namespace mz
