#pragma once
// Exclusive use of a data folder by one process: DIR/mazeroll.lock held with flock for the
// life of the object. The kernel drops the lock when its holder dies, so a lock file left
// behind by a killed process never blocks.

#include <filesystem>

namespace mz {

class FolderLock {
 public:
  // Throws StoreLockedError when another live holder has the folder. A folder where no lock
  // file can be made or opened stays unlocked; nothing can be saved there either.
  explicit FolderLock(const std::filesystem::path& dir);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace mz
