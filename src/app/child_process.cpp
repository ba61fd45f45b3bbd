#include "app/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <sys/prctl.h>
#endif

extern char** environ;

namespace mz {

#ifndef __EMSCRIPTEN__
namespace {

// Between fork and exec the child may only make async-signal-safe calls: everything it needs is
// prepared before the fork, and a failure is reported through the pipe as an errno.
[[noreturn]] void becomeChild(pid_t parent, const char* program, char* const* argv, int outputFd, int devNull,
                              int report) {
  int error = 0;
  if (::setpgid(0, 0) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) error = errno;
  // The parent may have died before the death signal was asked for.
  if (!error && ::getppid() != parent) ::_exit(127);
  if (!error && (::dup2(devNull, 0) < 0 || ::dup2(outputFd, 1) < 0 || ::dup2(outputFd, 2) < 0)) error = errno;
  if (!error) {
    ::execve(program, argv, environ);
    error = errno;
  }
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

std::string ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                                int outputFd) {
  stop();
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int report[2];
  if (devNull < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    if (devNull >= 0) ::close(devNull);
    return std::strerror(error);
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) becomeChild(parent, program.c_str(), argv.data(), outputFd, devNull, report[1]);
  const int forkError = errno;
  ::close(devNull);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return std::strerror(forkError);
  }
  ::setpgid(pid, pid);  // both sides ask, so the group exists whichever runs first
  pid_ = pid;
  // The pipe closes at the exec; an errno in it means there was none.
  int error = 0;
  ssize_t n;
  do n = ::read(report[0], &error, sizeof error);
  while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == sizeof error) {
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return std::strerror(error);
  }
  return {};
}

#else
// A browser page starts no processes.
std::string ChildProcess::start(const std::string&, const std::vector<std::string>&, int) {
  return "a browser page cannot start the game again";
}
#endif

bool ChildProcess::ended(int& status) {
  if (pid_ <= 0) return true;
  // Looked at without reaping: while it is unreaped its group id cannot be taken by another
  // process, so what it started can be killed with it.
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
    return false;
  ::kill(-pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return true;
}

void ChildProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

int removeFoldersOfDeadGames(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return 0;
  int removed = 0;
  const std::string start = prefix + "-";
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(start)) continue;
    long pid = 0;
    const char* digits = name.data() + start.size();
    const auto [at, bad] = std::from_chars(digits, name.data() + name.size(), pid);
    if (bad != std::errc() || at == digits || *at != '-' || pid <= 0) continue;
    // Only this user's own folders, never through a link, and only when their game is gone.
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (fs::remove_all(it->path(), ignored) > 0) ++removed;
  }
  return removed;
}

}  // namespace mz
