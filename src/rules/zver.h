#pragma once
// A beast that roars when the ball comes near.

#include "platform/core/component.h"

namespace mz {

class AudioSource;

class zver : public Component {
 public:
  AudioSource* audio = nullptr;  // taken from its own object at each entry

  void onTriggerEnter(Object& other) override;
};

}  // namespace mz
