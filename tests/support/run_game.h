#pragma once
// Runs the game binary as a player's shell would, for tests of the whole program.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace mz::test {

struct GameRun {
  int code;            // exit status, -1 when it did not exit normally
  std::string output;  // stdout and stderr together
};

inline GameRun runGame(const std::string& binary, const std::string& args) {
  const std::string command = binary + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "could not start " + binary};
  std::string out;
  std::array<char, 4096> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

#ifdef MAZEROLL_BIN
// The game binary the test program was built beside.
inline GameRun runGame(const std::string& args) { return runGame(MAZEROLL_BIN, args); }
#endif

}  // namespace mz::test
