#pragma once
// The fuzz targets' scratch folders: one per process, in memory where there is a tmpfs (every
// store commit is an fsync), removed when the process exits, and those of processes that died
// (a crash found) removed by the next one.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace mz::fuzz {

inline std::filesystem::path scratchRoot() {
  namespace fs = std::filesystem;
  return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
}

inline std::filesystem::path& scratchOfThisProcess() {
  static std::filesystem::path dir;
  return dir;
}

// "mazeroll-fuzz-<kind>-<pid>" under the scratch root, new and empty.
inline std::filesystem::path scratchDir(const std::string& kind) {
  namespace fs = std::filesystem;
  const std::string prefix = "mazeroll-fuzz-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(scratchRoot(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const size_t dash = name.rfind('-');
    const long pid = std::strtol(name.c_str() + dash + 1, nullptr, 10);
    if (pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      fs::remove_all(entry.path(), ec);
  }
  const fs::path dir = scratchRoot() / (prefix + kind + "-" + std::to_string(getpid()));
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  scratchOfThisProcess() = dir;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratchOfThisProcess(), ignored);
  });
  return dir;
}

}  // namespace mz::fuzz
