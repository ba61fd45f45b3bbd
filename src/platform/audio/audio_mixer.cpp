/*
 * Opens the audio device, synthesises every registered clip once, wraps the samples as a WAV in
 * memory and keeps the loaded chunks by name for playing. If opening fails, open_ stays false and
 * chunks_ empty, so later calls make no sound and touch no device.
 */
#include "platform/audio/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "platform/audio/audio_clips.h"
#include "platform/core/log.h"

namespace mz {
namespace {

// A mono 16-bit WAV in memory: SDL_mixer converts it to whatever the device opened with.
std::vector<uint8_t> wavOf(const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> wav(44 + dataBytes);
  // WAV numbers are stored low byte first whatever the host's order: 44100 (0xAC44) becomes 44 AC
  // 00 00.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    wav[at] = static_cast<uint8_t>(v);
    wav[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(&wav[0], "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
  put32(4, 36 + dataBytes);
  std::memcpy(&wav[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);  // PCM
  put16(22, 1);  // mono
  put32(24, kClipSampleRate);
  // Bytes per second: 44100 samples of 2 bytes, 88200.
  put32(28, kClipSampleRate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&wav[36], "data", 4);
  put32(40, dataBytes);
  for (size_t i = 0; i < samples.size(); ++i) put16(44 + 2 * i, static_cast<uint16_t>(samples[i]));
  return wav;
}

}  // namespace

MixerAudio::MixerAudio(Log& log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.info(std::string("no sound: ") + SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log.info(std::string("no sound: ") + Mix_GetError());
    // The destructor returns early while open_ is false, so the subsystem has to be shut down
    // here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(16);
  for (const std::string& name : clipNames()) {
    const std::vector<uint8_t> wav = wavOf(synthesiseClip(name));
    // The final 1 lets SDL_mixer free the RWops. The chunk gets its own samples, so wav may go at
    // the end of each pass.
    if (Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1))
      chunks_[name] = chunk;
    else
      log.error("sound " + name + ": " + Mix_GetError());
  }
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  // Playback stops before the chunks are freed, and they are freed while the mixer is still open.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::playOnce(const std::string& clip) {
  Audio::playOnce(clip);  // keeps the count the demo and tests read
  auto it = chunks_.find(clip);
  // Channel -1 takes a free one; with all 16 busy the clip is dropped.
  if (it != chunks_.end()) Mix_PlayChannel(-1, it->second, 0);
}

void MixerAudio::setVolumes(int effects, int music) {
  if (!open_) return;
  // The stored volumes start at -1, so the first call always reaches the mixer. With
  // MIX_MAX_VOLUME at 128, 50 becomes 64.
  if (effects != effects_) Mix_Volume(-1, (effects_ = effects) * MIX_MAX_VOLUME / 100);
  if (music != music_) Mix_VolumeMusic((music_ = music) * MIX_MAX_VOLUME / 100);
}

}  // namespace mz
