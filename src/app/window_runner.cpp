#include <cstdio>

#include "app/runner.h"

namespace mz {

std::function<bool(const std::string&)> screenshotHook() { return {}; }

int runWindowed(Engine& engine, const Options& options, const FrameDriver& driver) {
  std::fprintf(stderr, "mazeroll: no window support in this build; running headless\n");
  return runHeadless(engine, options, driver);
}

}  // namespace mz
