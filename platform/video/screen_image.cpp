#include "platform/video/screen_image.h"

#include "platform/machine.h"
#include "platform/video/video.h"

namespace platform {

namespace {

struct CellColors {
  std::uint8_t foreground;
  std::uint8_t background;
  bool underline;
};

CellColors ColorCell(std::uint8_t attr) {
  return {static_cast<std::uint8_t>(attr & 0x0F), static_cast<std::uint8_t>(attr >> 4 & 7), false};
}

CellColors MonochromeCell(std::uint8_t attr) {
  if ((attr & 0x77) == 0) return {0, 0, false};
  if ((attr & 0x77) == 0x70) return {0, 7, false};
  const std::uint8_t foreground = (attr & 0x08) ? 15 : 7;
  return {foreground, 0, (attr & 0x07) == 0x01};
}

void RenderText(const Video& video, const std::uint8_t* rom, ScreenImage& image) {
  const std::uint8_t* cells = video.ActiveTextMemory();
  const bool mono = video.monochrome();
  for (int row = 0; row < video.rows(); ++row) {
    for (int column = 0; column < video.columns(); ++column) {
      const std::uint8_t* cell = cells + 2 * (row * video.columns() + column);
      const CellColors c = mono ? MonochromeCell(cell[1]) : ColorCell(cell[1]);
      const Rgb fg = kDefaultPalette[c.foreground];
      const Rgb bg = kDefaultPalette[c.background];
      for (int line = 0; line < 16; ++line) {
        std::uint8_t bits = rom != nullptr ? rom[cell[0] * 16 + line] : 0;
        if (line == 15 && c.underline) bits = 0xFF;
        Rgb* out =
            &image.pixels[static_cast<std::size_t>(row * 16 + line) * image.width + column * 8];
        for (int x = 0; x < 8; ++x) out[x] = (bits << x & 0x80) ? fg : bg;
      }
    }
  }
}

}  // namespace

ScreenImage RenderScreenImage(const Video& video, const std::uint8_t* character_rom) {
  ScreenImage image;
  image.width = 640;
  image.height = video.graphics() ? 480 : video.rows() * 16;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  if (video.graphics()) {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        image.pixels[static_cast<std::size_t>(y) * image.width + x] =
            kDefaultPalette[video.PixelAt(x, y)];
  } else {
    RenderText(video, character_rom, image);
  }
  return image;
}

ScreenImage RenderScreenImage(Machine& machine) {
  return RenderScreenImage(machine.video(), machine.config().character_rom);
}

}  // namespace platform
