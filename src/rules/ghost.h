#pragma once
// The ghost ball: on a maze that has a finished run, the fastest one rolls alongside, drawn
// translucent. It follows the run's stored way by the level clock, so it starts with the
// player's first push; it has no body or collider and touches nothing in the level.

#include "platform/core/component.h"
#include "rules/ghost_path.h"

namespace mz {

class LevelClock;

class Ghost : public Component {
 public:
  LevelClock* clock = nullptr;
  Object* visual = nullptr;  // the translucent ball, shown while the ghost follows a run

  void start() override;
  void update() override;
  bool following() const { return !path_.points.empty(); }

 private:
  GhostPath path_;
};

}  // namespace mz
