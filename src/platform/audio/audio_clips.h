#pragma once
// The game's sound clips, synthesised from a few oscillators and envelopes: no recorded
// audio ships with the game. Mono signed 16-bit samples.

#include <cstdint>
#include <string>
#include <vector>

namespace mz {

constexpr int kClipSampleRate = 44100;

// "coin", "damage", "beast", "lava", "unlock", "resume", "button"; empty for other names.
std::vector<int16_t> synthesiseClip(const std::string& name);
const std::vector<std::string>& clipNames();

}  // namespace mz
