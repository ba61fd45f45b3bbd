#pragma once
// Places the camera stick and the move stick for a left-handed or a right-handed player and
// shows the objects that go with that layout. A scene always starts left-handed.

#include "platform/core/component.h"

namespace mz {

class RectTransform;

class JosLP : public Component {
 public:
  static inline bool Jos = false;  // the layout applied last: true = left

  Object* josL = nullptr;  // shown only in the left layout
  Object* josP = nullptr;  // shown only in the right layout
  RectTransform* cam = nullptr;
  RectTransform* dvij = nullptr;

  void start() override { Josl(); }
  void Josl();
  void Josp();
};

}  // namespace mz
