/*
 * Checks a player name and a board server address, each through a chain of tests that returns the
 * first problem found as a message, or nothing when the text passes.
 */
#include "level/player_name.h"

#include <algorithm>

#include "platform/core/text_mark.h"

namespace mz {

std::optional<std::string> nameProblem(const std::string& name) {
  if (name.empty() || name.size() > 16) return N_("a name is 1 to 16 characters");
  const bool safe = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-' || c == '.';
  });
  if (!safe) return N_("a name holds only letters, digits, spaces and _ - .");
  // front() and back() need a non-empty name, which the length test at the top ensures.
  if (name.front() == ' ' || name.back() == ' ') return N_("a name does not start or end with a space");
  return std::nullopt;
}

std::optional<std::string> serverAddressProblem(const std::string& address) {
  const size_t scheme = address.starts_with("https://") ? 8 : address.starts_with("http://") ? 7 : 0;
  if (!scheme) return N_("the address starts with http:// or https://");
  if (address.size() > 200) return N_("the address is at most 200 characters");
  if (std::any_of(address.begin(), address.end(), [](char c) { return c <= ' ' || c == 0x7f; }))
    return N_("the address holds no spaces or control characters");
  if (address.size() == scheme || address[scheme] == '/' || address[scheme] == ':')
    return N_("the address names no host");
  return std::nullopt;
}

}  // namespace mz
