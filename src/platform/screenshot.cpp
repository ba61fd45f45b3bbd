/*
 * Copies the finished frame from OpenGL into an RGBA image and converts such images to and from
 * PNG. Pixels are stored with the top row first, as PNG wants them, while at() counts y upward
 * from the bottom as OpenGL does.
 */
#include "platform/screenshot.h"

#include <epoxy/gl.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace mz {

// With height 4, y = 0 reads stored row 3, the bottom one. Coordinates outside the image give
// transparent black.
glm::u8vec4 FrameImage::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Call after drawing and before the buffers are swapped, since a swap leaves the back buffer's
// contents undefined.
FrameImage readFrame(Vec2 size) {
  FrameImage image;
  image.width = static_cast<int>(size.x);
  image.height = static_cast<int>(size.y);
  std::vector<uint8_t> bottomUp(static_cast<size_t>(image.width) * image.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL rows come bottom-up.
  image.rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y)
    std::copy_n(&bottomUp[(image.height - 1 - y) * row], row, &image.rgba[y * row]);
  // Alpha left by blending would make the saved picture partly see-through, so every pixel becomes
  // opaque.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool writePng(const std::string& path, const FrameImage& image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means tightly packed rows, top row first.
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    if (error) *error = path + ": " + png.message;
    return false;
  }
  return true;
}

FrameImage readPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  FrameImage image;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGBA;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    image.rgba.clear();
    return image;
  }
  // The size is set only once decoding has succeeded; a failed read returns no pixels.
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

}  // namespace mz
