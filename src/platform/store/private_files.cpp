#include "platform/store/private_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mz {

namespace fs = std::filesystem;

fs::path makePrivateFolder(const std::string& prefix, std::string& error) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a folder like " + pattern + ": " + std::strerror(errno);
    return {};
  }
  return pattern;
}

int createNewFile(const fs::path& path, int mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

std::string replaceFile(const fs::path& file, const std::string& text, int mode) {
  const fs::path part = file.string() + ".part";
  int fd = createNewFile(part, mode);
  // A .part left by a crash (or put there by someone else) is removed, never written through;
  // unlinking a link removes the link, and the exclusive open fails again if it comes back.
  if (fd < 0 && errno == EEXIST && ::unlink(part.c_str()) == 0) fd = createNewFile(part, mode);
  if (fd < 0) return "cannot write " + part.string() + ": " + std::strerror(errno);
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  std::string why = ok ? std::string() : "cannot write " + part.string() + ": " + std::strerror(errno);
  if (::close(fd) != 0 && why.empty()) why = "cannot write " + part.string() + ": " + std::strerror(errno);
  if (why.empty() && ::rename(part.c_str(), file.c_str()) != 0)
    why = "cannot write " + file.string() + ": " + std::strerror(errno);
  if (!why.empty()) ::unlink(part.c_str());
  return why;
}

}  // namespace mz
