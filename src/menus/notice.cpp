/*
 * Puts a message into the scene's text object and empties it once engine time reaches a deadline;
 * a newer message replaces the text and restarts the 2.5 s.
 */
#include "menus/notice.h"

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace mz {

void Notice::start() { text->text.clear(); }

void Notice::update() {
  if (!text->text.empty() && engine().time().time >= until_) text->text.clear();
}

void Notice::show(const std::string& message) {
  text->text = message;
  until_ = engine().time().time + kShownSeconds;
}

void Notice::say(Scene& scene, const std::string& message) {
  if (Object* o = scene.find("Notice"))
    if (auto* notice = o->getComponent<Notice>()) notice->show(message);
}

}  // namespace mz
