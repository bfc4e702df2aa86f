/*
 * Converts between a ScreenImage and a PNG file with libpng's simplified API. WritePng encodes the
 * whole picture in memory and only then hands the bytes to WriteOutputFile. ReadPng decodes into a
 * local image and moves it into the caller's on success, so a failed read leaves that one
 * untouched.
 */
#include "platform/video/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/output_file.h"

namespace platform {

bool WritePng(const ScreenImage& image, const std::filesystem::path& path, int* error) {
  // Stays EINVAL for an image without width or height, and then no file is written.
  int failure = EINVAL;
  if (image.width > 0 && image.height > 0) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    static_assert(sizeof(Rgb) == 3, "pixels are written as packed RGB triples");
    // Encoded in memory first: the library's own file writer removes the file on any error,
    // whatever the path named.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::string bytes(size, '\0');
    const bool encoded =
        png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(),
                                  image.width * 3, nullptr) != 0;
    png_image_free(&png);
    // The encoder has replaced the upper bound in size with the length it used, so this cuts off
    // the unused tail.
    bytes.resize(size);
    failure = encoded ? WriteOutputFile(path, bytes) : ENOMEM;
  }
  if (error != nullptr) *error = failure;
  return failure == 0;
}

bool ReadPng(const std::filesystem::path& path, ScreenImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return false;
  // Set between the two read calls: the second converts whatever the file holds to this format.
  png.format = PNG_FORMAT_RGB;
  ScreenImage read;
  read.width = static_cast<int>(png.width);
  read.height = static_cast<int>(png.height);
  read.pixels.resize(static_cast<std::size_t>(read.width) * read.height);
  // The stride counts components, three per pixel, not pixels.
  if (png_image_finish_read(&png, nullptr, read.pixels.data(), read.width * 3, nullptr) == 0) {
    png_image_free(&png);
    return false;
  }
  image = std::move(read);
  return true;
}

bool WriteScreenshotPng(Machine& machine, const std::filesystem::path& path, int* error) {
  return WritePng(RenderScreenImage(machine), path, error);
}

}  // namespace platform
