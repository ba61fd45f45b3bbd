#pragma once
// Where game code says why a press did nothing ("Unlock level 4 first"). The scene's object
// named "Notice" shows it through a component that is a NoticeBoard; the engine only passes
// the text along, so any area can speak without knowing the menus that show it.

#include <string>

namespace mz {

class Scene;

class NoticeBoard {
 public:
  virtual void show(const std::string& message) = 0;

 protected:
  ~NoticeBoard() = default;
};

// Shows the message on the scene's notice; a scene without one stays silent.
void sayNotice(Scene& scene, const std::string& message);

}  // namespace mz
