#pragma once
// Exclusive use of a data folder by one process: DIR/mazeroll.lock held with flock for the
// life of the object. The kernel drops the lock when its holder dies, so a lock file left
// behind by a killed process never blocks. The file is opened without following a symbolic
// link and written only when it is a plain file of its own, so it can never overwrite another.

#include <filesystem>
#include <string>

namespace mz {

class FolderLock {
 public:
  // Throws StoreLockedError when another live holder has the folder. When the lock cannot be
  // taken at all (no permission, a symbolic link, a file system without locks) held() is false
  // and problem() says why: the owner must then not write, or two games could.
  explicit FolderLock(const std::filesystem::path& dir);
  bool held() const { return fd_ >= 0; }
  const std::string& problem() const { return problem_; }
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
  std::string problem_;
};

}  // namespace mz
