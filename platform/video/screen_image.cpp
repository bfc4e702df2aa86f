/*
 * Draws the display's current state as an RGB picture. The Machine overload passes the machine's
 * video and character generator to the other one, which sizes the image and then fills it pixel by
 * pixel in graphics mode, or cell by cell through RenderText from a snapshot in text modes.
 */
#include "platform/video/screen_image.h"

#include "platform/machine.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/video.h"

namespace platform {

namespace {

void RenderText(const DisplaySnapshot& display, const std::uint8_t* rom, ScreenImage& image) {
  for (int row = 0; row < display.rows; ++row) {
    for (int column = 0; column < display.columns; ++column) {
      const DisplayCell& cell = display.At(column, row);
      const CellLook look = display.Look(cell);
      const Rgb fg = kDefaultPalette[look.foreground];
      const Rgb bg = kDefaultPalette[look.background];
      for (int line = 0; line < 16; ++line) {
        // Glyphs lie 16 bytes apart: scanline 2 of character 41h is byte 410h + 2 = 412h.
        std::uint8_t bits = rom != nullptr ? rom[cell.character * 16 + line] : 0;
        // Comes after the glyph lookup, so the underline shows even when there is no character
        // generator.
        if (line == 15 && (look.lines & kUnderline) != 0) bits = 0xFF;
        Rgb* out =
            &image.pixels[static_cast<std::size_t>(row * 16 + line) * image.width + column * 8];
        // The shift binds tighter than the &, so x = 0 tests bit 7 and x = 7 tests bit 0.
        for (int x = 0; x < 8; ++x) out[x] = (bits << x & 0x80) ? fg : bg;
      }
    }
  }
}

}  // namespace

ScreenImage RenderScreenImage(const Video& video, const std::uint8_t* character_rom) {
  ScreenImage image;
  image.width = 640;
  // 25 text rows give 25 * 16 = 400 scanlines.
  image.height = video.graphics() ? 480 : video.rows() * 16;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  if (video.graphics()) {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        image.pixels[static_cast<std::size_t>(y) * image.width + x] =
            kDefaultPalette[video.PixelAt(x, y)];
  } else {
    // The picture of mode 12h is its pixels: text modes alone need the cells.
    DisplaySnapshot display;
    TakeDisplaySnapshot(video, {}, display);
    RenderText(display, character_rom, image);
  }
  return image;
}

ScreenImage RenderScreenImage(Machine& machine) {
  return RenderScreenImage(machine.video(), machine.config().character_rom);
}

}  // namespace platform
