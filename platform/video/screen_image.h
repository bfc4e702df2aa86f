// The emulated display as RGB pixels: mode 12h from the planes through the default palette,
// text modes drawn from the text memory with a character generator of 256 glyphs x 16 bytes
// (bit 7 leftmost) at 8x16 pixels per cell.
//
// The cells and their colours are those of display_snapshot.h (DisplaySnapshot::Look); an
// underlined cell of mode 7 has its bottom scanline lit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/video/palette.h"

namespace platform {

class Video;
class Machine;

struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top-left
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A null character generator draws every text cell as its background.
ScreenImage RenderScreenImage(const Video& video, const std::uint8_t* character_rom);
// With the machine's own character generator (MachineConfig::character_rom).
ScreenImage RenderScreenImage(Machine& machine);

}  // namespace platform
