#pragma once
// A scene fuzzer's input, shared with the tests that replay the kept ones: bytes that replace one
// of the game's files, and the scene to start so that file is read. An input whose first line is
// "@templates/cell.json" (any shipped file's path under assets/) replaces that file and starts
// the first scene that reaches it; any other input is scenes/fuzz.json and starts "fuzz".

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace mz::fuzz {

class SceneInputs {
 public:
  // `assets`: a copy of the shipped assets the inputs may overwrite.
  explicit SceneInputs(std::filesystem::path assets) : dir_(std::move(assets)) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      if (entry.path().extension() == ".json")
        original_[fs::relative(entry.path(), dir_).string()] = read(entry.path());
    // A scene file starts itself; a part or template starts the first scene that reaches it
    // through its base, the parts it lists and the templates named in any of them.
    const auto isScene = [](const std::string& file) {
      return file.rfind("scenes/", 0) == 0 && file.rfind("scenes/parts/", 0) != 0;
    };
    for (const auto& [file, text] : original_)
      if (isScene(file)) sceneFor_.emplace(file, fs::path(file).stem().string());
    for (const auto& [file, text] : original_) {
      if (!isScene(file)) continue;
      const std::string scene = fs::path(file).stem().string();
      std::string reached = text;
      std::set<std::string> seen;
      for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [other, otherText] : original_) {
          if (seen.count(other) || other == file) continue;
          if (reached.find('"' + fs::path(other).stem().string() + '"') == std::string::npos) continue;
          seen.insert(other);
          sceneFor_.emplace(other, scene);
          reached += otherText;
          grew = true;
        }
      }
    }
  }

  // Writes the input in place and returns the scene to start.
  std::string apply(std::string_view input) {
    file_ = "scenes/fuzz.json";
    std::string scene = "fuzz";
    if (input.size() > 1 && input[0] == '@') {
      const size_t end = input.find('\n');
      if (end != std::string_view::npos)
        if (auto it = sceneFor_.find(std::string(input.substr(1, end - 1))); it != sceneFor_.end()) {
          file_ = it->first;
          scene = it->second;
          input.remove_prefix(end + 1);
        }
    }
    write(dir_ / file_, input);
    return scene;
  }
  // Puts the file the last input replaced back as shipped.
  void restore() {
    if (auto it = original_.find(file_); it != original_.end()) write(dir_ / file_, it->second);
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::filesystem::path dir_;
  std::map<std::string, std::string> original_;  // "templates/cell.json" → its text
  std::map<std::string, std::string> sceneFor_;  // file → the first scene that reaches it
  std::string file_;
};

}  // namespace mz::fuzz
