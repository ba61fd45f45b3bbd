#pragma once
// Sound clips by name, made at start-up: the game registers its clips (src/content/), so no
// recorded audio ships with the game. Mono signed 16-bit samples.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mz {

constexpr int kClipSampleRate = 44100;

using ClipSynth = std::function<std::vector<int16_t>()>;

// Adds a clip, or replaces the one of that name. Register before the sound output opens and
// scenes load: it makes every clip once, and scene files are checked against the names.
void registerClip(const std::string& name, ClipSynth synth);
// Throws std::invalid_argument for a name nobody registered.
std::vector<int16_t> synthesiseClip(const std::string& name);
// Every registered name, in the order they were registered.
const std::vector<std::string>& clipNames();

}  // namespace mz
