/*
 * Parses the command line and runs the game, turning the outcome into an exit code: 2 with the
 * usage text for bad options, 1 for a failure while running, 0 after --version or --help.
 */
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  mz::Options options;
  try {
    options = mz::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mazeroll: %s\n%s", e.what(), mz::usage().c_str());
    return 2;
  }
  if (options.version) {
    std::puts("mazeroll " MAZEROLL_VERSION);
    return 0;
  }
  if (options.help) {
    std::fputs(mz::usage().c_str(), stdout);
    return 0;
  }
  try {
    return mz::runGame(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mazeroll: %s\n", e.what());
    return 1;
  }
}
