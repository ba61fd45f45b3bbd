// The game's sound clips, synthesised from a few oscillators and envelopes.

#include "content/content.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/audio/audio_clips.h"

namespace mz {
namespace {

constexpr float kTau = 6.2831853f;

// A mono buffer that tones and noise are added into, so overlapping parts sum and may pass 1 until
// samplesOf clamps them.
struct Voice {
  std::vector<float> samples;
  explicit Voice(float seconds) : samples(static_cast<size_t>(seconds * kClipSampleRate), 0.0f) {}

  // Adds a tone whose frequency and loudness follow functions of the time in seconds.
  void tone(float start, float length, const std::function<float(float)>& hz,
            const std::function<float(float)>& gain, const std::function<float(float)>& wave) {
    float phase = 0;
    const size_t first = static_cast<size_t>(start * kClipSampleRate);
    const size_t count = static_cast<size_t>(length * kClipSampleRate);
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
      const float t = static_cast<float>(i) / kClipSampleRate;
      // Summing the steps keeps the wave continuous while hz changes. The phase counts turns and
      // is wrapped to stay below 1, as the wave functions expect.
      phase += hz(t) / kClipSampleRate;
      phase -= std::floor(phase);
      samples[first + i] += wave(phase) * gain(t);
    }
  }
  void noise(float start, float length, const std::function<float(float)>& gain, float smoothing) {
    // The fixed seed gives the same hiss on every call, so a clip comes out alike each time.
    unsigned seed = 12345;
    float low = 0;
    const size_t first = static_cast<size_t>(start * kClipSampleRate);
    const size_t count = static_cast<size_t>(length * kClipSampleRate);
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      // The upper 24 bits fit a float exactly: 0 to 16777215 divided by 2^23, less 1, gives -1 to
      // just under 1.
      const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
      low += (white - low) * smoothing;  // a one-pole low-pass darkens the hiss
      samples[first + i] += low * gain(static_cast<float>(i) / kClipSampleRate);
    }
  }
};

float sine(float p) { return std::sin(kTau * p); }
float square(float p) { return p < 0.5f ? 0.6f : -0.6f; }
float saw(float p) { return 2 * p - 1; }
float triangle(float p) { return 4 * std::abs(p - 0.5f) - 1; }

// A sharp attack and an exponential fall over `length`.
std::function<float(float)> decay(float peak, float length) {
  // The gain climbs from 0 to the peak in 2.5 ms, which avoids a click, and is down to e^-5, about
  // 0.7%, at `length`. That is the envelope's length, not the tone's: coin's first note stops at
  // 0.08 s of 0.1, at about 2%.
  return [=](float t) { return peak * std::min(1.0f, t * 400) * std::exp(-5 * t / length); };
}
std::function<float(float)> fixed(float hz) {
  return [=](float) { return hz; };
}

Voice coin() {
  Voice v(0.35f);
  v.tone(0, 0.08f, fixed(987.8f), decay(0.35f, 0.1f), square);
  v.tone(0.07f, 0.28f, fixed(1318.5f), decay(0.35f, 0.28f), square);
  return v;
}

// The thud's pitch drops from 220 Hz to about 44 Hz at 0.4 s, with a shorter burst of noise over
// its start.
Voice damage() {
  Voice v(0.4f);
  v.tone(
      0, 0.4f, [](float t) { return 220 * std::exp(-4 * t); }, decay(0.6f, 0.35f), triangle);
  v.noise(0, 0.25f, decay(0.5f, 0.2f), 0.3f);
  return v;
}

// A growl around 70 Hz that wobbles by 12 Hz nine times a second and drifts up 24 Hz by the end.
// Both gains reach zero at 0.8 s, so the clip does not end in a click.
Voice beast() {
  Voice v(0.8f);
  v.tone(
      0, 0.8f, [](float t) { return 70 + 12 * std::sin(kTau * 9 * t) + 30 * t; },
      [](float t) { return 0.45f * std::min(1.0f, t * 12) * std::max(0.0f, 1 - t / 0.8f); }, saw);
  v.noise(
      0, 0.8f, [](float t) { return 0.2f * std::max(0.0f, 1 - t / 0.8f); }, 0.08f);
  return v;
}

Voice lava() {
  Voice v(0.7f);
  v.noise(
      0, 0.7f, [](float t) { return 0.5f * std::min(1.0f, t * 20) * std::max(0.0f, 1 - t / 0.7f); }, 0.04f);
  // Four bubbles start at 0.05, 0.19, 0.33 and 0.47 s, from 120, 180, 240 and 300 Hz, and each
  // rises 90 Hz in its 0.1 s.
  for (int i = 0; i < 4; ++i)
    v.tone(
        0.05f + 0.14f * i, 0.1f, [i](float t) { return 120 + 60 * i + 900 * t; }, decay(0.3f, 0.08f), sine);
  return v;
}

Voice unlock() {
  Voice v(0.7f);
  const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
  // Notes start 0.09 s apart but last 0.35 s, so they ring into one another; the last ends at 0.62
  // s, inside the clip.
  for (int i = 0; i < 4; ++i) v.tone(0.09f * i, 0.35f, fixed(notes[i]), decay(0.28f, 0.3f), triangle);
  return v;
}

Voice resume() {
  Voice v(0.45f);
  v.tone(
      0, 0.45f, [](float t) { return 300 + 1200 * t; },
      [](float t) { return 0.35f * std::min(1.0f, t * 30) * std::max(0.0f, 1 - t / 0.45f); }, sine);
  return v;
}

Voice button() {
  Voice v(0.08f);
  v.tone(0, 0.08f, fixed(1500), decay(0.35f, 0.04f), sine);
  return v;
}

// Mono signed 16-bit samples of a voice.
std::vector<int16_t> samplesOf(const Voice& v) {
  std::vector<int16_t> out(v.samples.size());
  // The clamp comes before the cast because a summed voice can leave the 16-bit range; full scale
  // becomes 32000, just under the limit of 32767.
  std::transform(v.samples.begin(), v.samples.end(), out.begin(),
                 [](float s) { return static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32000); });
  return out;
}

}  // namespace

void registerClips() {
  const std::pair<const char*, Voice (*)()> makers[]{
      {"coin", coin},     {"damage", damage}, {"beast", beast},  {"lava", lava},
      {"unlock", unlock}, {"resume", resume}, {"button", button}};
  // Registers a function that synthesises the clip when called. It copies the maker's pointer,
  // since the table is gone once this returns.
  for (const auto& maker : makers)
    registerClip(maker.first, [make = maker.second] { return samplesOf(make()); });
}

}  // namespace mz
