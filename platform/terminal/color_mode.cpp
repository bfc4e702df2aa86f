/*
 * Turns a VGA colour number into the SGR parameters a host terminal understands. The mode, picked
 * once from the terminal's environment strings, decides the path: the default palette's RGB
 * values, a precomputed nearest entry of the 256-colour palette, or a reordered ANSI number.
 * Colour numbers are masked to their low bits, so out-of-range values wrap.
 */
#include "platform/terminal/color_mode.h"

#include <array>
#include <cstdlib>

#include "platform/video/palette.h"

namespace platform {

namespace {

// VGA has blue in bit 0 and red in bit 2, ANSI the reverse: 1 (blue) becomes 4.
constexpr std::array<int, 8> kVgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The levels of the 256-colour palette's 6x6x6 cube.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int Distance(const Rgb& a, int r, int g, int b) {
  const int dr = a.r - r, dg = a.g - g, db = a.b - b;
  return dr * dr + dg * dg + db * db;
}

int NearestPaletteEntry(const Rgb& color) {
  // Starts above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry always
  // replaces it.
  int best = 16, best_distance = 1 << 30;
  for (int i = 16; i < 256; ++i) {
    int r, g, b;
    // Cube entries are 16 + 36r + 6g + b: 124 gives 108, so levels 3, 0, 0 and the colour 175, 0,
    // 0.
    if (i < 232) {
      r = kCubeLevels[(i - 16) / 36];
      g = kCubeLevels[(i - 16) / 6 % 6];
      b = kCubeLevels[(i - 16) % 6];
    } else {
      r = g = b = 8 + 10 * (i - 232);
    }
    const int distance = Distance(color, r, g, b);
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

}  // namespace

ColorMode ColorModeFor(std::string_view term, std::string_view colorterm) {
  if (colorterm.find("truecolor") != std::string_view::npos ||
      colorterm.find("24bit") != std::string_view::npos)
    return ColorMode::kTrueColor;
  if (term.find("256color") != std::string_view::npos) return ColorMode::kPalette256;
  return ColorMode::kAnsi16;
}

ColorMode ColorModeFromEnvironment() {
  const char* term = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  return ColorModeFor(term != nullptr ? term : "", colorterm != nullptr ? colorterm : "");
}

int AnsiColorOf(int vga_color) {
  return kVgaToAnsi[vga_color & 7] + (vga_color & 8);
}

int Palette256Of(int vga_color) {
  // Searched once, on the first call; later calls only index the table.
  static const std::array<int, 16> table = [] {
    std::array<int, 16> entries{};
    for (int i = 0; i < 16; ++i) entries[i] = NearestPaletteEntry(kDefaultPalette[i]);
    return entries;
  }();
  return table[vga_color & 15];
}

void AppendSgrColor(std::string& out, int vga_color, bool background, ColorMode mode) {
  vga_color &= 15;
  switch (mode) {
    case ColorMode::kTrueColor: {
      const Rgb& c = kDefaultPalette[vga_color];
      out += background ? "48;2;" : "38;2;";
      AppendNumber(out, c.r);
      out += ';';
      AppendNumber(out, c.g);
      out += ';';
      AppendNumber(out, c.b);
      break;
    }
    case ColorMode::kPalette256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(out, Palette256Of(vga_color));
      break;
    case ColorMode::kAnsi16: {
      // 30-37 and 40-47, the bright halves 90-97 and 100-107.
      const int ansi = AnsiColorOf(vga_color);
      // Bright numbers already include 8, hence 90 - 8: VGA 9 is ANSI 12, giving 82 + 12 = 94, or
      // 104 as background.
      const int base = (ansi < 8 ? 30 : 90 - 8) + (background ? 10 : 0);
      AppendNumber(out, base + ansi);
      break;
    }
  }
}

}  // namespace platform
