#pragma once
// A helper process of the game that must not outlive it: it runs in a process group of its own,
// stopped whole, and the kernel kills it when the game dies (even by kill -9), so no bot plays on
// for a game that is gone. Its standard output and error go to a file it is handed.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mz {

class ChildProcess {
 public:
  // The program named by /proc/self/exe is the binary this process runs, even when the file on
  // disk was replaced (a package upgrade) or removed since it started.
  static constexpr const char* kThisProgram = "/proc/self/exe";

  // Starts PROGRAM with ARGS (argv[0] first), stdin from /dev/null, stdout and stderr to
  // OUTPUT_FD (closed in the child's copy only). Empty when started, else why not.
  std::string start(const std::string& program, const std::vector<std::string>& args, int outputFd);
  ~ChildProcess() { stop(); }
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // True once it ended; `status` is waitpid's.
  bool ended(int& status);
  // Kills the child and everything it started in its group, and waits for it.
  void stop();

 private:
  pid_t pid_ = -1;
};

// Removes TMPDIR/PREFIX-<pid>-* folders of this user whose game (<pid>) is no longer running:
// what a killed game left behind. Returns how many.
int removeFoldersOfDeadGames(const std::string& prefix);

}  // namespace mz
