/*
 * Tests a display name for length, characters and outer spaces in that order, and returns the
 * first rule broken as a sentence, or none.
 */
#include "server/player_name.h"

#include <algorithm>

namespace mz::server {

std::optional<std::string> nameProblem(const std::string& name) {
  // An empty name must return here, because front() and back() below need a character.
  if (name.empty() || name.size() > 16) return "a name is 1 to 16 characters";
  const bool safe = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-' || c == '.';
  });
  if (!safe) return "a name holds only letters, digits, spaces and _ - .";
  if (name.front() == ' ' || name.back() == ' ') return "a name does not start or end with a space";
  return std::nullopt;
}

}  // namespace mz::server
