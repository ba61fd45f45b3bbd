/*
 * Holds, under one mutex, the refusal and the two parts' problems as texts where empty means none,
 * and forwards two calls through stored functions, doing nothing while one is unset.
 */
#include "platform/store/store_guard.h"

namespace mz {

void StoreGuard::refuse(std::string why) {
  std::lock_guard lock(mutex_);
  refusal_ = std::move(why);
}

bool StoreGuard::refused() const {
  std::lock_guard lock(mutex_);
  return !refusal_.empty();
}

void StoreGuard::setProblem(Part part, std::string why) {
  std::lock_guard lock(mutex_);
  (part == Part::Settings ? settingsProblem_ : runsProblem_) = std::move(why);
}

std::string StoreGuard::problem() const {
  std::lock_guard lock(mutex_);
  // A refusal hides both problems, and a settings problem hides one of the runs.
  return !refusal_.empty() ? refusal_ : !settingsProblem_.empty() ? settingsProblem_ : runsProblem_;
}

void StoreGuard::setMakeFile(std::function<void()> make) { makeFile_ = std::move(make); }

void StoreGuard::makeFileAtPath() const {
  if (makeFile_) makeFile_();
}

void StoreGuard::setFollow(std::function<void()> follow) { follow_ = std::move(follow); }

void StoreGuard::newFileAtPath() const {
  if (follow_) follow_();
}

}  // namespace mz
