#pragma once
// Level scenes are named "level1" … "level30".

#include <string_view>

namespace mz {

// The level a scene name stands for, or 0 when it names no level scene.
int levelOfScene(std::string_view sceneName);

}  // namespace mz
