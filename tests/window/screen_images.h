// Pictures of the display as a window shows them: scaled, placed in a border, and compared.
#pragma once

#include <cstddef>
#include <string>

#include "platform/video/screen_image.h"

namespace window_test {

// The image at an integer scale, at (x, y) in a black output of the size given.
inline platform::ScreenImage Placed(const platform::ScreenImage& image, int scale, int width,
                                    int height, int x = 0, int y = 0) {
  platform::ScreenImage out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * height, platform::Rgb{});
  for (int oy = 0; oy < image.height * scale; ++oy)
    for (int ox = 0; ox < image.width * scale; ++ox)
      out.pixels[static_cast<std::size_t>(y + oy) * width + x + ox] =
          image.At(ox / scale, oy / scale);
  return out;
}

inline platform::ScreenImage Scaled(const platform::ScreenImage& image, int scale) {
  return Placed(image, scale, image.width * scale, image.height * scale);
}

inline std::string Describe(const platform::ScreenImage& got, const platform::ScreenImage& want) {
  if (got.width != want.width || got.height != want.height)
    return "the window is " + std::to_string(got.width) + "x" + std::to_string(got.height) +
           ", the picture " + std::to_string(want.width) + "x" + std::to_string(want.height);
  std::size_t differ = 0, first = 0;
  for (std::size_t i = 0; i < got.pixels.size(); ++i)
    if (!(got.pixels[i] == want.pixels[i]) && differ++ == 0) first = i;
  return std::to_string(differ) + " pixels differ, the first at (" +
         std::to_string(first % static_cast<std::size_t>(got.width)) + ", " +
         std::to_string(first / static_cast<std::size_t>(got.width)) + ")";
}

}  // namespace window_test
