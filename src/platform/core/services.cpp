#include "platform/core/services.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

#include <cctype>

namespace mz {

bool App::isSafeUrl(const std::string& url) {
  const bool scheme =
      url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("market://", 0) == 0;
  if (!scheme || url.size() > 2048) return false;
  for (unsigned char ch : url)
    if (!(std::isalnum(ch) ||
          std::string_view("-._~:/?#[]@!&'()*+,;=%").find(char(ch)) != std::string_view::npos))
      return false;
  return true;
}

bool App::openUrl(const std::string& url) {
  if (!isSafeUrl(url)) return false;
  if (urlRecorder) {
    urlRecorder(url);
    return true;
  }
#ifdef __EMSCRIPTEN__
  // The page opens it in a new tab; a blocked pop-up counts as not opened.
  // ("noopener" would make window.open answer null even when it opened the tab.)
  return EM_ASM_INT(
             {
               const tab = window.open(UTF8ToString($0), "_blank");
               if (tab) tab.opener = null;
               return tab ? 1 : 0;
             },
             url.c_str()) != 0;
#else
  pid_t pid = 0;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the address to the desktop and exits at once.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

}  // namespace mz
