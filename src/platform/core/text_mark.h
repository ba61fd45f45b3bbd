#pragma once

namespace mz {

// Marks an English text in code for the catalog extraction (scripts/update-translations);
// the text itself is translated where it is drawn.
constexpr const char* N_(const char* text) { return text; }

}  // namespace mz
