#pragma once
// Display names: 1 to 16 characters of letters, digits, spaces and _ - . (ASCII), not starting
// or ending with a space, so a name never carries markup, control characters or look-alikes.

#include <optional>
#include <string>

namespace mz::server {

// Why `name` cannot be shown; none when it can.
std::optional<std::string> nameProblem(const std::string& name);

}  // namespace mz::server
