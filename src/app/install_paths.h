#pragma once
// Where the game finds its data and translations: next to its own executable, as installed
// (bin/mazeroll beside share/mazeroll), so a prefix moved elsewhere still runs; a binary in
// the build folder uses the source tree's assets and the build's catalogs.

#include <filesystem>

namespace mz {

std::filesystem::path installedAssetDir();
std::filesystem::path installedLocaleDir();

}  // namespace mz
