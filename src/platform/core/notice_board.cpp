/*
 * Finds the notice object by name and hands the text to its first component that is a NoticeBoard.
 */
#include "platform/core/notice_board.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace mz {

void sayNotice(Scene& scene, const std::string& message) {
  Object* o = scene.find("Notice");
  if (!o) return;
  for (const auto& c : o->components())
    if (auto* board = dynamic_cast<NoticeBoard*>(c.get())) return board->show(message);
}

}  // namespace mz
