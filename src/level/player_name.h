#pragma once
// What a player may be called on the boards and where the boards are: one rule for the game's
// settings and for the server. Names are 1 to 16 characters of letters, digits, spaces and
// _ - . (ASCII), not starting or ending with a space, so a name never carries markup, control
// characters or look-alikes.

#include <optional>
#include <string>

namespace mz {

// Why `name` cannot be shown; none when it can.
std::optional<std::string> nameProblem(const std::string& name);
// Why `address` is not a board server's address (http:// or https://, a host, no spaces or
// control characters, at most 200 characters); none when it is.
std::optional<std::string> serverAddressProblem(const std::string& address);

}  // namespace mz
