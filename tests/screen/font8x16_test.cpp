#include "screen/font8x16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace vantrel;
using Glyph = std::array<std::uint8_t, 16>;

Glyph GlyphOf(int code) {
  Glyph g{};
  for (int i = 0; i < 16; ++i) g[i] = Font8x16[code * 16 + i];
  return g;
}

std::string Hex(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", code);
  return buf;
}

// First and last scanline holding any pixel; {-1, -1} for a blank glyph.
std::pair<int, int> InkRows(int code) {
  int first = -1, last = -1;
  for (int i = 0; i < 16; ++i) {
    if (Font8x16[code * 16 + i] == 0) continue;
    if (first < 0) first = i;
    last = i;
  }
  return {first, last};
}

bool Pixel(int code, int x, int y) {
  return (Font8x16[code * 16 + y] & (0x80 >> x)) != 0;
}

TEST(Font8x16, IconsAndMarksOfTheSystemsTextsAreExact) {
  const struct {
    int code;
    Glyph bytes;
  } cases[] = {
      {0x7F,
       {0x00, 0x00, 0x00, 0x20, 0x30, 0x28, 0x24, 0xE2, 0x01, 0xE2, 0x24, 0x28, 0x30, 0x20, 0x00,
        0x00}},
      {0x07,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x10, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00}},
      {0x08,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x52, 0x8D, 0x00, 0x8D, 0x52, 0x20, 0x00, 0x00, 0x00,
        0x00}},
      {0x09,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x6A, 0x91, 0x00, 0x91, 0x6A, 0x04, 0x00, 0x00, 0x00,
        0x00}},
      {0x0A,
       {0x00, 0x07, 0x18, 0x21, 0x41, 0x41, 0x81, 0x81, 0x81, 0x8F, 0x47, 0x43, 0x21, 0x18, 0x07,
        0x00}},
      {0x0B,
       {0x00, 0xE0, 0x18, 0x84, 0x82, 0x82, 0x81, 0x81, 0x81, 0xF1, 0xE2, 0xC2, 0x84, 0x18, 0xE0,
        0x00}},
      {0x0C,
       {0x00, 0x07, 0x18, 0x21, 0x43, 0x43, 0x83, 0x81, 0x81, 0x81, 0x40, 0x41, 0x21, 0x18, 0x07,
        0x00}},
      {0x0D,
       {0x00, 0xE0, 0x18, 0x84, 0xC2, 0xC2, 0xC1, 0x81, 0x81, 0x81, 0x02, 0x82, 0x84, 0x18, 0xE0,
        0x00}},
      {0x0E,
       {0x00, 0x07, 0x18, 0x21, 0x43, 0x46, 0x84, 0x80, 0x80, 0x81, 0x40, 0x41, 0x21, 0x18, 0x07,
        0x00}},
      {0x0F,
       {0x00, 0xE0, 0x18, 0x84, 0xC2, 0x62, 0x21, 0x61, 0xC1, 0x81, 0x02, 0x82, 0x84, 0x18, 0xE0,
        0x00}},
      {0xFC,
       {0x00, 0x03, 0x0C, 0x10, 0x23, 0x26, 0x46, 0x46, 0x46, 0x26, 0x23, 0x10, 0x0C, 0x03, 0x00,
        0x00}},
      {0xFD,
       {0x00, 0xC0, 0x30, 0x08, 0xC4, 0x64, 0x02, 0x02, 0x02, 0x64, 0xC4, 0x08, 0x30, 0xC0, 0x00,
        0x00}},
      {0xF8,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x38, 0x44, 0x44, 0x44, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00}},
      {0xFE,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x38, 0x7C, 0x7C, 0x7C, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00}},
      {0xFB,
       {0x00, 0x00, 0xFF, 0x81, 0x41, 0x20, 0x10, 0x08, 0x10, 0x20, 0x41, 0x81, 0xFF, 0x00, 0x00,
        0x00}},
      {0xFF,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x24, 0xC3, 0x00, 0xC3, 0x24, 0x18, 0x00, 0x00, 0x00,
        0x00}},
      {0x10,
       {0x00, 0x00, 0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00, 0x00,
        0x00}},
      // The left-pointing triangle is the mirror image of the right-pointing one.
      {0x11,
       {0x00, 0x00, 0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00, 0x00, 0x00,
        0x00}},
  };
  for (const auto& c : cases) EXPECT_EQ(GlyphOf(c.code), c.bytes) << Hex(c.code);
}

TEST(Font8x16, OnlyCodesZeroAndSpaceAreBlank) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = InkRows(code).first < 0;
    EXPECT_EQ(blank, code == 0x00 || code == 0x20) << Hex(code);
  }
}

TEST(Font8x16, OnlyLineAndBlockCharactersTouchTheOverlineAndUnderlineScanlines) {
  for (int code = 0; code < 256; ++code) {
    if ((code >= 0xB0 && code <= 0xDF) || code == 0xF4 || code == 0xF5) continue;
    EXPECT_EQ(Font8x16[code * 16 + 0], 0) << Hex(code);
    EXPECT_EQ(Font8x16[code * 16 + 15], 0) << Hex(code);
  }
}

TEST(Font8x16, IntegralHalvesJoinAcrossTwoRows) {
  const std::uint8_t top_stem = Font8x16[0xF4 * 16 + 15];
  EXPECT_NE(top_stem, 0);
  EXPECT_EQ(Font8x16[0xF5 * 16 + 0], top_stem);
  EXPECT_EQ(Font8x16[0xF4 * 16 + 0], 0);  // open above, like any sign
  EXPECT_EQ(Font8x16[0xF5 * 16 + 15], 0);
}

TEST(Font8x16, CapitalsStandOnScanlines2To11WithTailsOn12) {
  std::vector<int> capitals;
  for (int c = 'A'; c <= 'Z'; ++c) capitals.push_back(c);
  for (int c = 0x80; c <= 0x9F; ++c) capitals.push_back(c);  // А-Я
  for (const int code : capitals) {
    const auto [first, last] = InkRows(code);
    const bool tail = code == 'Q' || code == 0x84 || code == 0x96 || code == 0x99;  // Q Д Ц Щ
    EXPECT_EQ(first, 2) << Hex(code);
    EXPECT_EQ(last, tail ? 12 : 11) << Hex(code);
  }
}

TEST(Font8x16, SmallLettersSitOnTheBaselineWithinTheirZones) {
  // x-height letters: exactly scanlines 5 to 11.
  const std::string x_height = "acemnorsuvwxz";
  const std::vector<int> x_height_cyrillic = {0xA0, 0xA2, 0xA3, 0xA5, 0xA6, 0xA7, 0xA8, 0xAA,
                                              0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xE1, 0xE2, 0xE5,
                                              0xE7, 0xE8, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF};
  std::vector<int> codes(x_height.begin(), x_height.end());
  codes.insert(codes.end(), x_height_cyrillic.begin(), x_height_cyrillic.end());
  for (const int code : codes) {
    EXPECT_EQ(InkRows(code), std::make_pair(5, 11)) << Hex(code);
  }
  // Ascenders reach the capitals' height; the letter still ends on the baseline.
  for (const int code : std::initializer_list<int>{'b', 'd', 'f', 'h', 'k', 'l', 0xA1 /* б */}) {
    EXPECT_EQ(InkRows(code), std::make_pair(2, 11)) << Hex(code);
  }
  // i, j and й carry marks above the x-height but below the capitals' top.
  for (const int code : std::initializer_list<int>{'i', 'j', 't', 0xA9 /* й */}) {
    const auto [first, last] = InkRows(code);
    EXPECT_GE(first, 2) << Hex(code);
    EXPECT_LT(first, 5) << Hex(code);
    EXPECT_GE(last, 11) << Hex(code);
  }
  // Descenders go below the baseline, never past scanline 14.
  for (const int code :
       std::initializer_list<int>{'g', 'j', 'p', 'q', 'y', 0xA4, 0xE0, 0xE3, 0xE4, 0xE6, 0xE9}) {
    const auto [first, last] = InkRows(code);
    EXPECT_GE(first, 2) << Hex(code);
    EXPECT_GT(last, 11) << Hex(code);
    EXPECT_LE(last, 14) << Hex(code);
  }
}

TEST(Font8x16, AsciiStaysWithinScanlines1To14AndDigitsMatchCapitals) {
  for (int code = 0x21; code <= 0x7E; ++code) {
    const auto [first, last] = InkRows(code);
    EXPECT_GE(first, 1) << Hex(code);
    EXPECT_LE(last, 14) << Hex(code);
  }
  for (int code = '0'; code <= '9'; ++code) {
    EXPECT_EQ(InkRows(code), std::make_pair(2, 11)) << Hex(code);
  }
}

TEST(Font8x16, UnderscoreIsScanline11Alone) {
  for (int i = 0; i < 16; ++i) {
    if (i == 11) {
      EXPECT_NE(Font8x16['_' * 16 + i], 0);
    } else {
      EXPECT_EQ(Font8x16['_' * 16 + i], 0) << "scanline " << i;
    }
  }
}

TEST(Font8x16, ShadesAndBlocksAreExact) {
  const auto pattern = [](std::uint8_t even, std::uint8_t odd) {
    Glyph g{};
    for (int i = 0; i < 16; ++i) g[i] = i % 2 == 0 ? even : odd;
    return g;
  };
  const auto halves = [](std::uint8_t upper, std::uint8_t lower) {
    Glyph g{};
    for (int i = 0; i < 16; ++i) g[i] = i < 8 ? upper : lower;
    return g;
  };
  const struct {
    int code;
    Glyph bytes;
  } cases[] = {
      {0xB0, pattern(0x88, 0x22)}, {0xB1, pattern(0xAA, 0x55)}, {0xB2, pattern(0xCC, 0x33)},
      {0xDB, pattern(0xFF, 0xFF)}, {0xDC, halves(0x00, 0xFF)},  {0xDD, pattern(0xF0, 0xF0)},
      {0xDE, pattern(0x0F, 0x0F)}, {0xDF, halves(0xFF, 0x00)},
  };
  for (const auto& c : cases) EXPECT_EQ(GlyphOf(c.code), c.bytes) << Hex(c.code);
}

// Arms of the box-drawing characters: two bits per direction, up 0-1, right 2-3, down 4-5,
// left 6-7; 1 single line, 3 double line.
struct BoxChar {
  int code;
  int arms;
};
constexpr BoxChar kBoxChars[] = {
    {0xB3, 17},  {0xB4, 81},  {0xB5, 209}, {0xB6, 115}, {0xB7, 112}, {0xB8, 208}, {0xB9, 243},
    {0xBA, 51},  {0xBB, 240}, {0xBC, 195}, {0xBD, 67},  {0xBE, 193}, {0xBF, 80},  {0xC0, 5},
    {0xC1, 69},  {0xC2, 84},  {0xC3, 21},  {0xC4, 68},  {0xC5, 85},  {0xC6, 29},  {0xC7, 55},
    {0xC8, 15},  {0xC9, 60},  {0xCA, 207}, {0xCB, 252}, {0xCC, 63},  {0xCD, 204}, {0xCE, 255},
    {0xCF, 205}, {0xD0, 71},  {0xD1, 220}, {0xD2, 116}, {0xD3, 7},   {0xD4, 13},  {0xD5, 28},
    {0xD6, 52},  {0xD7, 119}, {0xD8, 221}, {0xD9, 65},  {0xDA, 20},
};

// The scanline bits of a vertical arm and the scanlines of a horizontal one.
std::uint8_t VerticalStroke(int weight) {
  return weight == 1 ? 0x10 : weight == 3 ? 0x28 : 0x00;
}
std::vector<int> HorizontalStroke(int weight) {
  if (weight == 1) return {8};
  if (weight == 3) return {7, 9};
  return {};
}

TEST(Font8x16, BoxDrawingArmsReachTheCellEdgesAsStrokes) {
  for (const auto& [code, arms] : kBoxChars) {
    const int up = arms & 3, right = (arms >> 2) & 3, down = (arms >> 4) & 3, left = arms >> 6;
    // Away from the junction scanlines 7 to 9, each scanline is the vertical strokes alone.
    for (int y = 0; y < 16; ++y) {
      if (y >= 7 && y <= 9) continue;
      EXPECT_EQ(Font8x16[code * 16 + y], VerticalStroke(y < 7 ? up : down))
          << Hex(code) << " scanline " << y;
    }
    // Away from the junction columns 2 to 5, each column is the horizontal strokes alone.
    for (const int x : {0, 1, 6, 7}) {
      const std::vector<int> rows = HorizontalStroke(x < 2 ? left : right);
      for (int y = 0; y < 16; ++y) {
        const bool stroke = std::find(rows.begin(), rows.end(), y) != rows.end();
        EXPECT_EQ(Pixel(code, x, y), stroke) << Hex(code) << " column " << x << " scanline " << y;
      }
    }
  }
}

TEST(Font8x16, BoxDrawingJunctionsMeetExactly) {
  // Rows 6 to 10 of characters whose junctions have a shape of their own.
  const struct {
    int code;
    std::array<std::uint8_t, 5> rows;
  } cases[] = {
      {0xC5, {0x10, 0x10, 0xFF, 0x10, 0x10}},  // ┼ single crossing
      {0xDA, {0x00, 0x00, 0x1F, 0x10, 0x10}},  // ┌ corner
      {0xD9, {0x10, 0x10, 0xF0, 0x00, 0x00}},  // ┘ corner
      {0xCE, {0x28, 0xEF, 0x00, 0xEF, 0x28}},  // ╬ four inner corners
      {0xC9, {0x00, 0x3F, 0x20, 0x2F, 0x28}},  // ╔ outer and inner corner
      {0xBC, {0x28, 0xE8, 0x08, 0xF8, 0x00}},  // ╝
      {0xCB, {0x00, 0xFF, 0x00, 0xEF, 0x28}},  // ╦ top line runs through
      {0xCC, {0x28, 0x2F, 0x20, 0x2F, 0x28}},  // ╠ outer line runs through
      {0xD1, {0x00, 0xFF, 0x00, 0xFF, 0x10}},  // ╤ single stem under a double line
      {0xCF, {0x10, 0xFF, 0x00, 0xFF, 0x00}},  // ╧
      {0xD8, {0x10, 0xFF, 0x10, 0xFF, 0x10}},  // ╪ single stroke crosses both lines
      {0xD5, {0x00, 0x1F, 0x10, 0x1F, 0x10}},  // ╒ stem reaches the upper line
      {0xBE, {0x10, 0xF0, 0x10, 0xF0, 0x00}},  // ╛ stem reaches the lower line
      {0xC7, {0x28, 0x28, 0x2F, 0x28, 0x28}},  // ╟ single arm from the right line
      {0xB6, {0x28, 0x28, 0xE8, 0x28, 0x28}},  // ╢ single arm into the left line
      {0xD7, {0x28, 0x28, 0xFF, 0x28, 0x28}},  // ╫ single line crosses both strokes
      {0xD6, {0x00, 0x00, 0x3F, 0x28, 0x28}},  // ╓ arm reaches the far stroke
      {0xBD, {0x28, 0x28, 0xF8, 0x00, 0x00}},  // ╜
      {0xD2, {0x00, 0x00, 0xFF, 0x28, 0x28}},  // ╥
  };
  for (const auto& c : cases) {
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(Font8x16[c.code * 16 + 6 + k], c.rows[k]) << Hex(c.code) << " scanline " << 6 + k;
    }
  }
}

TEST(Font8x16, AdjacentBoxCharactersJoin) {
  // Wherever a character's arm leaves the cell, every character with the matching arm
  // continues it: the strokes of neighbours line up pixel for pixel.
  for (const auto& a : kBoxChars) {
    for (const auto& b : kBoxChars) {
      const int a_down = (a.arms >> 4) & 3, b_up = b.arms & 3;
      if (a_down && a_down == b_up) {
        EXPECT_EQ(Font8x16[a.code * 16 + 15], Font8x16[b.code * 16 + 0])
            << Hex(a.code) << " over " << Hex(b.code);
      }
      const int a_right = (a.arms >> 2) & 3, b_left = b.arms >> 6;
      if (a_right && a_right == b_left) {
        for (int y = 0; y < 16; ++y) {
          EXPECT_EQ(Pixel(a.code, 7, y), Pixel(b.code, 0, y))
              << Hex(a.code) << " left of " << Hex(b.code) << " scanline " << y;
        }
      }
    }
  }
}

TEST(Font8x16, SignsAndDotsAreDrawn) {
  // ≡ ± ≥ ≤ ÷ ≈ and the two middle dots sit within the text scanlines.
  for (const int code : {0xF0, 0xF1, 0xF2, 0xF3, 0xF6, 0xF7, 0xF9, 0xFA}) {
    const auto [first, last] = InkRows(code);
    EXPECT_GE(first, 1) << Hex(code);
    EXPECT_LE(last, 14) << Hex(code);
  }
  // The large middle dot has more pixels than the small one.
  int large = 0, small = 0;
  for (int i = 0; i < 16; ++i) {
    large += std::popcount(Font8x16[0xF9 * 16 + i]);
    small += std::popcount(Font8x16[0xFA * 16 + i]);
  }
  EXPECT_GT(large, small);
}

}  // namespace
