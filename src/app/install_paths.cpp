/*
 * Follows the /proc/self/exe link to the executable's folder and looks for installed scenes
 * relative to it; without them both lookups fall back to paths fixed at build time.
 */
#include "app/install_paths.h"

namespace mz {
namespace {

// The executable's folder when it sits in an installed prefix, empty otherwise.
std::filesystem::path installedBinDir() {
  std::error_code error;
  const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  // `error` from reading the link is tested first, because exists() overwrites it.
  if (error || !std::filesystem::exists(bin / MAZEROLL_INSTALLED_ASSET_DIR / "scenes", error)) return {};
  return bin;
}

}  // namespace

std::filesystem::path installedAssetDir() {
  const std::filesystem::path bin = installedBinDir();
  return bin.empty() ? std::filesystem::path(MAZEROLL_ASSET_DIR)
                     : (bin / MAZEROLL_INSTALLED_ASSET_DIR).lexically_normal();
}

std::filesystem::path installedLocaleDir() {
  const std::filesystem::path bin = installedBinDir();
  return bin.empty() ? std::filesystem::path(MAZEROLL_BUILD_LOCALE_DIR)
                     : (bin / MAZEROLL_INSTALLED_LOCALE_DIR).lexically_normal();
}

}  // namespace mz
