#pragma once
// Sound over SDL2_mixer: the synthesised clips loaded at start-up, each played once on a free
// channel. When no audio device opens (no sound card, CI without SDL_AUDIODRIVER=dummy) the
// game keeps running silent. Free of SDL headers.

#include <map>
#include <memory>
#include <string>

#include "platform/core/services.h"

struct Mix_Chunk;

namespace mz {

class Log;

class MixerAudio : public Audio {
 public:
  explicit MixerAudio(Log& log);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void playOnce(const std::string& clip) override;
  bool open() const { return open_; }
  // Effects and music volume, 0 … 100; cheap when unchanged.
  void setVolumes(int effects, int music);

 private:
  bool open_ = false;
  int effects_ = -1, music_ = -1;
  std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace mz
