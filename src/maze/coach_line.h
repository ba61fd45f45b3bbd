#pragma once
// A one-time line in a level pointing a player to the zoom and the hint: it shows once the level
// clock has run a while with neither used, and hides for good as soon as one is (remembered in
// the settings). It only shows a text, so a replay plays the same with it or without it.

#include "platform/core/component.h"

namespace mz {

class Cameramotor;
class HintRenderer;
class LevelClock;

class CoachLine : public Component {
 public:
  static constexpr const char* kUsedKey = "settings.coachZoomHintUsed";
  static constexpr double kAfterSeconds = 20;  // of the level clock

  Object* line = nullptr;
  LevelClock* clock = nullptr;
  mz::HintRenderer* HintRenderer = nullptr;
  Cameramotor* camera = nullptr;

  void start() override;
  void update() override;

 private:
  float startZoom_ = 0;
};

}  // namespace mz
