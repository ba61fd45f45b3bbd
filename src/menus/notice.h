#pragma once
// A short message where the player looks, saying why a press did nothing ("Unlock level 4
// first"). One text object named "Notice" per scene shows the latest message for a while.

#include <string>

#include "platform/core/component.h"

namespace mz {

class Text;

class Notice : public Component {
 public:
  static constexpr float kShownSeconds = 2.5f;
  Text* text = nullptr;

  void start() override;
  void update() override;
  void show(const std::string& message);

  // Shows the message on the scene's notice; a scene without one stays silent.
  static void say(Scene& scene, const std::string& message);

 private:
  double until_ = 0;
};

}  // namespace mz
