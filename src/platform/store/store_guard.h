#pragma once
// One data file, two users: the settings and the finished runs live in DIR/settings.db and share
// this guard, so what one finds holds for both. A file this session may not write (a symbolic
// link, a folder that cannot be locked) is refused for both. Whichever notices the file gone or
// replaced has the settings written in full to a new file at the path, and the runs follow with
// what they keep. Why progress is not being saved right now is kept here for the player to see.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace mz {

class StoreGuard {
 public:
  enum class Part { Settings, Runs };

  explicit StoreGuard(std::filesystem::path file) : file_(std::move(file)) {}
  const std::filesystem::path& file() const { return file_; }

  // Never written this session; `why` names what is wrong.
  void refuse(std::string why);
  bool refused() const;

  // What keeps a part from saving now; an empty `why` says it saves again. Any thread.
  void setProblem(Part part, std::string why);
  // The first problem, empty when everything is saved.
  std::string problem() const;

  // The settings store's part: makes sure a file of its own is at the path, writing its whole
  // record to a new one when the old one was lost, and returns once that was tried.
  void setMakeFile(std::function<void()> make);
  void makeFileAtPath() const;
  bool makesFile() const { return static_cast<bool>(makeFile_); }
  // The runs' part: told (on the main thread) when the settings found a new file at the path.
  void setFollow(std::function<void()> follow);
  void newFileAtPath() const;

 private:
  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::string refusal_;
  std::string settingsProblem_, runsProblem_;
  std::function<void()> makeFile_, follow_;  // set and called on the main thread
};

}  // namespace mz
