#pragma once
// The sprite names an Image may show. The game names its sprites (src/content/) with the shape
// the renderer draws for each; the UI model checks scene files against the names alone.

#include <string>
#include <vector>

namespace mz {

// Adds a name once; adding it again changes nothing.
void addSpriteName(const std::string& name);
// Every name added, in the order they were added.
const std::vector<std::string>& spriteNames();

}  // namespace mz
