#pragma once
// The bar over a watched run: hold and go on, 1×, 2× and 4×, start again, and how far the run
// has come. It only shows what the watch is doing; the replay session reads the presses on it
// from the watcher's own input, which the recording replaces before the game sees it.

#include "platform/core/component.h"

namespace mz {

class Image;
class Text;

class ReplayBar : public Component {
 public:
  Object* bar = nullptr;      // shown only while a stored run plays
  Image* progress = nullptr;  // filled from the left as the run goes on
  Text* holdLabel = nullptr;  // "Pause" or "Play"
  Image* speed1 = nullptr;    // the chosen speed's button is lit
  Image* speed2 = nullptr;
  Image* speed4 = nullptr;

  bool runsWhilePaused() const override { return true; }
  void start() override;
  void update() override;
};

}  // namespace mz
