#pragma once
// The frame just drawn, read back from the GL back buffer, and PNG files of it (libpng).
// Writing a 720p PNG takes 100–200 ms: for tests and the demo, never every frame.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace mz {

struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top-down, as in the file

  // The pixel at x from the left and y from the bottom (screen coordinates of the game).
  glm::u8vec4 at(int x, int y) const;
};

// Reads the current framebuffer of `size` pixels (before the swap that shows it).
FrameImage readFrame(Vec2 size);
// False (and a message in `error`) when the file cannot be written.
bool writePng(const std::string& path, const FrameImage& image, std::string* error = nullptr);
FrameImage readPng(const std::string& path);

}  // namespace mz
