/*
 * Holds a generator function per clip name and runs it only when samples are asked for.
 */
#include "platform/audio/audio_clips.h"

#include <map>
#include <stdexcept>

namespace mz {
namespace {

struct Clips {
  std::vector<std::string> names;
  std::map<std::string, ClipSynth> synths;
};

// Built on the first call, so clips can be registered even during static initialisation.
Clips& clips() {
  static Clips all;
  return all;
}

}  // namespace

void registerClip(const std::string& name, ClipSynth synth) {
  Clips& c = clips();
  // Replacing a clip keeps its place in the order and adds no second name.
  if (!c.synths.count(name)) c.names.push_back(name);
  c.synths[name] = std::move(synth);
}

const std::vector<std::string>& clipNames() { return clips().names; }

std::vector<int16_t> synthesiseClip(const std::string& name) {
  auto it = clips().synths.find(name);
  if (it == clips().synths.end())
    throw std::invalid_argument("no sound clip is registered as '" + name + "'");
  return it->second();
}

}  // namespace mz
