#pragma once
// A short message where the player looks, saying why a press did nothing ("Unlock level 4
// first"). One text object named "Notice" per scene shows the latest message for a while;
// sayNotice() finds it.

#include <string>

#include "platform/core/component.h"
#include "platform/core/notice_board.h"

namespace mz {

class Text;

class Notice : public Component, public NoticeBoard {
 public:
  static constexpr float kShownSeconds = 2.5f;
  Text* text = nullptr;

  void start() override;
  void update() override;
  void show(const std::string& message) override;

 private:
  double until_ = 0;
};

}  // namespace mz
