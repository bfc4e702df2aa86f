#include "platform/video/screenshot.h"

#include <png.h>

#include <cstring>

namespace platform {

bool WritePng(const ScreenImage& image, const std::filesystem::path& path) {
  if (image.width <= 0 || image.height <= 0) return false;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  static_assert(sizeof(Rgb) == 3, "pixels are written as packed RGB triples");
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(),
                                          image.width * 3, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

bool ReadPng(const std::filesystem::path& path, ScreenImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return false;
  png.format = PNG_FORMAT_RGB;
  ScreenImage read;
  read.width = static_cast<int>(png.width);
  read.height = static_cast<int>(png.height);
  read.pixels.resize(static_cast<std::size_t>(read.width) * read.height);
  if (png_image_finish_read(&png, nullptr, read.pixels.data(), read.width * 3, nullptr) == 0) {
    png_image_free(&png);
    return false;
  }
  image = std::move(read);
  return true;
}

bool WriteScreenshotPng(Machine& machine, const std::filesystem::path& path) {
  return WritePng(RenderScreenImage(machine), path);
}

}  // namespace platform
