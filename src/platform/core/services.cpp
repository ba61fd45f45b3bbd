#include "platform/core/services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

extern char** environ;

namespace mz {

bool App::isSafeUrl(const std::string& url) {
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 ||
                      url.rfind("market://", 0) == 0;
  if (!scheme || url.size() > 2048) return false;
  for (unsigned char ch : url)
    if (!(std::isalnum(ch) || std::string_view("-._~:/?#[]@!&'()*+,;=%").find(char(ch)) != std::string_view::npos))
      return false;
  return true;
}

bool App::openUrl(const std::string& url) {
  if (!isSafeUrl(url)) return false;
  if (urlRecorder) {
    urlRecorder(url);
    return true;
  }
  pid_t pid = 0;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the address to the desktop and exits at once.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace mz
