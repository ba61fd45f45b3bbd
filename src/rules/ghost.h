#pragma once
// The ghost ball: on a maze that has a finished run, the fastest one rolls alongside, drawn
// translucent. It follows the run's stored way by the level clock, so it starts with the
// player's first push; it has no body or collider and touches nothing in the level.

#include <optional>
#include <string>

#include "platform/core/component.h"
#include "rules/ghost_path.h"

namespace mz {

class LevelClock;

class Ghost : public Component {
 public:
  // A board's run raced as the ghost: its way, on its maze only, in place of the player's best.
  struct Raced {
    int level = 0;
    std::string code;
    std::string path;
  };
  static inline std::optional<Raced> raced;

  LevelClock* clock = nullptr;
  Object* visual = nullptr;  // the translucent ball, shown while the ghost follows a run

  void start() override;
  void update() override;
  bool following() const { return !path_.points.empty(); }

 private:
  GhostPath path_;
};

}  // namespace mz
