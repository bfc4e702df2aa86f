// The screen font of the graphics text driver: 256 glyphs of 8x16 pixels, code page 866 with
// our own symbols in the control range. Glyph c is bytes 16c..16c+15, one byte per scanline
// from the top; bit 7 is the leftmost pixel, a 1 bit is foreground.
//
// Only the shades, blocks and box-drawing characters 0xB0-0xDF and the integral halves 0xF4
// and 0xF5 use scanlines 0 and 15, so that lines join from cell to cell while the overline
// (scanline 0) and the underline (scanline 15) never run into a glyph.
#pragma once

#include <cstdint>

namespace vantrel {

extern const std::uint8_t Font8x16[4096];

}  // namespace vantrel
