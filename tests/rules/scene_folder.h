#pragma once
// A throw-away asset folder, for rules that load scenes by name (a restart, a page return).

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace mz::test {

class SceneFolder {
 public:
  SceneFolder() { std::filesystem::create_directories(folder_.path / "scenes"); }

  void add(const std::string& name, const nlohmann::json& scene) {
    folder_.write(std::filesystem::path("scenes") / (name + ".json"), scene.dump());
  }
  const std::filesystem::path& dir() const { return folder_.path; }

 private:
  TempDir folder_{"mazeroll-rules"};
};

}  // namespace mz::test
