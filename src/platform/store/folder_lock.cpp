#include "platform/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/store/settings_store.h"

namespace mz {

namespace {

// The holder writes its process id into the file so the refusal can name it.
std::string holderOf(int fd) {
  char text[32] = {};
  ssize_t n = pread(fd, text, sizeof text - 1, 0);
  std::string pid(text, n > 0 ? static_cast<size_t>(n) : 0);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& dir) {
  const std::string path = (dir / "mazeroll.lock").string();
  bool writable = true;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  int error = errno;
  if (fd_ < 0 && error != ELOOP) {
    writable = false;
    fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A read-only folder without the file: why it could not be made says more than its absence.
    if (fd_ < 0 && errno != ENOENT) error = errno;
  }
  if (fd_ < 0) {
    problem_ =
        error == ELOOP ? path + " is a symbolic link" : "cannot open " + path + ": " + std::strerror(error);
    return;
  }

  int rc;
  do rc = flock(fd_, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    const std::string holder = error == EWOULDBLOCK ? holderOf(fd_) : std::string();
    ::close(fd_);
    fd_ = -1;
    if (error != EWOULDBLOCK) {
      problem_ =
          "cannot lock " + path + " (" + std::strerror(error) + "; the file system may not support locks)";
      return;
    }
    throw StoreLockedError("the data folder " + dir.string() + " is in use by another mazeroll" +
                           (holder.empty() ? std::string() : " (process " + holder + ")") +
                           "; close it or choose another folder with --data-dir");
  }
  // A hard link would make the truncation reach another file's contents.
  struct stat st {};
  if (writable && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) == 0) (void)!pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace mz
