#pragma once
// Text kept packed with zlib: replays and the ball's ways compress about tenfold.

#include <optional>
#include <string>
#include <string_view>

namespace mz {

std::string packText(std::string_view text);
// The text back; nothing when the bytes are not a whole zlib stream or would unpack past `limit`.
std::optional<std::string> unpackText(std::string_view packed, std::size_t limit = 64u << 20);

}  // namespace mz
