/*
 * Keeps the program's one material library, where asking for a new name creates a material, and
 * plays an audio source's clip.
 */
#include "platform/render_components.h"

#include "platform/engine.h"

namespace mz {

Material& MaterialLibrary::get(const std::string& name) {
  auto [it, inserted] = materials_.try_emplace(name);
  if (inserted) it->second.name = name;
  return it->second;
}

MaterialLibrary& materials() {
  static MaterialLibrary library;
  return library;
}

void AudioSource::playOneShot() {
  if (!clip.empty()) engine().audio().playOnce(clip);
}

}  // namespace mz
