/*
 * Copies the GL back buffer into an RGBA image and moves such images to and from PNG files through
 * libpng. Pixels take four bytes and rows have no padding, which the offset arithmetic here relies
 * on.
 */
#include "platform/render/screenshot.h"

#include <png.h>
#include "platform/render/gl_api.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

namespace mz {

glm::u8vec4 FrameImage::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Flips y, as row 0 is the top: in an image 720 high, y = 0 reads row 719.
  const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

FrameImage readFrame(Vec2 size) {
  FrameImage image;
  image.width = static_cast<int>(size.x);
  image.height = static_cast<int>(size.y);
  std::vector<uint8_t> bottomUp(static_cast<size_t>(image.width) * image.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);  // back as GL starts it, for whatever reads next
  // GL rows come bottom-up.
  image.rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y)
    std::copy_n(&bottomUp[(image.height - 1 - y) * row], row, &image.rgba[y * row]);
  // The back buffer's alpha is whatever blending left there and would make the picture
  // see-through, so each pixel is made opaque.
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool writePng(const std::string& path, const FrameImage& image, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (error) *error = path + ": cannot open for writing";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  // libpng's default error handler jumps back here when a call in the branch below fails. Keep
  // objects with destructors out of that branch, as the jump would skip them.
  if (ok && setjmp(png_jmpbuf(png)))
    ok = false;
  else if (ok) {
    png_init_io(png, file);
    // A screenshot is written while the game waits: the fastest deflate level and one cheap
    // filter cost a little size and save most of the time.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const size_t row = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.rgba.data() + y * row);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fclose stands first so that the file is closed even after an error; its own failure counts
  // too, since buffered bytes may be written only then.
  ok = std::fclose(file) == 0 && ok;
  if (ok) return true;
  std::remove(path.c_str());
  if (error) *error = path + ": cannot write the PNG";
  return false;
}

FrameImage readPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  FrameImage image;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  // Has libpng convert whatever the file holds to 8-bit RGBA; it must be set before
  // PNG_IMAGE_SIZE, which depends on it.
  png.format = PNG_FORMAT_RGBA;
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    image.rgba.clear();
    return image;
  }
  // Set only after a full read, so a failed one returns a 0 by 0 image.
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

}  // namespace mz
