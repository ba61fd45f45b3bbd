/*
 * Keeps one shared list of unique sprite names, created on first use, so even a static initializer
 * elsewhere can add to it.
 */
#include "platform/ui/ui_sprites.h"

#include <algorithm>

namespace mz {
namespace {

std::vector<std::string>& names() {
  static std::vector<std::string> all;
  return all;
}

}  // namespace

void addSpriteName(const std::string& name) {
  std::vector<std::string>& all = names();
  if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(name);
}

const std::vector<std::string>& spriteNames() { return names(); }

}  // namespace mz
