#pragma once
// A throw-away asset folder, for rules that load scenes by name (a restart, a page return).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace mz::test {

class SceneFolder {
 public:
  SceneFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mazeroll-rules-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(dir_ / "scenes");
  }
  ~SceneFolder() { std::filesystem::remove_all(dir_); }
  SceneFolder(const SceneFolder&) = delete;
  SceneFolder& operator=(const SceneFolder&) = delete;

  void add(const std::string& name, const nlohmann::json& scene) {
    std::ofstream(dir_ / "scenes" / (name + ".json")) << scene.dump();
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace mz::test
