// Pictures of the display as a window shows them: scaled and placed in a border.
#pragma once

#include <cstddef>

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

}  // namespace window_test
