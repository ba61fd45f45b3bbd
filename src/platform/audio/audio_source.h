#pragma once
// A sound source on an object: plays its clip once when asked.

#include <string>

#include "platform/core/component.h"

namespace mz {

class AudioSource : public Component {
 public:
  std::string clip;  // a synthesised clip: "coin", "damage", "beast", "lava", "unlock", "resume", "button"
  bool hasMoments() const override { return false; }
  void playOneShot();
};

}  // namespace mz
