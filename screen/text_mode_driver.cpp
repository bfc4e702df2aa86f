// The driver over text display memory: two bytes per cell, character then colour, MaxCols cells
// per row. It checks nothing; the screen API has checked every position it passes.
#include <algorithm>
#include <cstring>

#include "platform/services.h"
#include "screen/screen_api.h"
#include "support/error_registry.h"
#include "support/sound.h"

using namespace base;

namespace vantrel {

namespace {

// Text memory is 32 KiB; cell offsets wrap inside it as the adapter's addressing does, so that
// an oversized screen can never reach past the display memory.
constexpr std::uint32_t kTextMemoryMask = 0x7FFF;

std::uint32_t CellOffset(std::uint8_t x, std::uint8_t y) {
  const std::uint32_t k = std::uint32_t{y - 1u} * ScreenApi.MaxCols + (x - 1u);
  return (k * 2) & kTextMemoryMask;
}

std::uint8_t* CellAt(std::uint8_t x, std::uint8_t y) {
  return ScreenApi.CellMemory + CellOffset(x, y);
}

// Copies `count` bytes between a buffer and text memory starting at `offset`, wrapping.
void CopyFromMemory(std::uint32_t offset, std::uint8_t* to, std::size_t count) {
  const std::size_t first = std::min<std::size_t>(count, kTextMemoryMask + 1 - offset);
  std::memcpy(to, ScreenApi.CellMemory + offset, first);
  if (first < count) std::memcpy(to + first, ScreenApi.CellMemory, count - first);
}

std::uint8_t TextGetCharAt(std::uint8_t x, std::uint8_t y) {
  return CellAt(x, y)[0];
}

ColorAttr TextGetAttrAt(std::uint8_t x, std::uint8_t y) {
  return CellAt(x, y)[1];
}

void TextWriteRow(const Text& s, std::uint8_t x, std::uint8_t y, ColorAttr attr) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint8_t* cell = CellAt(static_cast<std::uint8_t>(x + i), y);
    cell[0] = s[i];
    cell[1] = attr;
    sound::DelayMs(ScreenApi.CharDelay);
  }
  sound::DelayMs(ScreenApi.RowDelay);
}

void TextWriteColumn(const Text& s, std::uint8_t x, std::uint8_t y, ColorAttr attr) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint8_t* cell = CellAt(x, static_cast<std::uint8_t>(y + i));
    cell[0] = s[i];
    cell[1] = attr;
    sound::DelayMs(ScreenApi.CharDelay);
  }
  sound::DelayMs(ScreenApi.RowDelay);
}

void TextFillRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                  std::uint8_t ch, ColorAttr attr) {
  for (unsigned y = y1; y <= y2; ++y) {
    for (unsigned x = x1; x <= x2; ++x) {
      std::uint8_t* cell = CellAt(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
      if (ch != 0) cell[0] = ch;
      cell[1] = attr;
      sound::DelayMs(ScreenApi.CharDelay);
    }
    sound::DelayMs(ScreenApi.RowDelay);
  }
}

void TextSetVideoMode(std::uint16_t mode) {
  platform::ConsoleTextMode(static_cast<std::uint8_t>(mode));
  // The mode switch made the console window, and so the active area, the whole new screen.
  ScreenApi.MaxRows = AreaBottom();
  ScreenApi.MaxCols = AreaRight();
  ScreenApi.CellMemory = platform::TextVideoMemory(platform::BiosVideoMode() == 7);
}

void TextSaveRect(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                  std::uint8_t* buffer) {
  const unsigned width = x2 - x1 + 1u;
  const unsigned height = y2 - y1 + 1u;
  buffer[0] = static_cast<std::uint8_t>(width);
  buffer[1] = static_cast<std::uint8_t>(height);
  std::uint8_t* out = buffer + 2;
  for (unsigned row = 0; row < height; ++row) {
    CopyFromMemory(CellOffset(x1, static_cast<std::uint8_t>(y1 + row)), out, width * 2);
    out += width * 2;
  }
}

void TextRestoreRect(std::uint8_t x, std::uint8_t y, const std::uint8_t* buffer) {
  const unsigned width = buffer[0];
  const unsigned height = buffer[1];
  const std::uint8_t* in = buffer + 2;
  for (unsigned row = 0; row < height; ++row) {
    for (unsigned col = 0; col < width; ++col) {
      std::uint8_t* cell =
          CellAt(static_cast<std::uint8_t>(x + col), static_cast<std::uint8_t>(y + row));
      cell[0] = in[0];
      cell[1] = in[1];
      in += 2;
      sound::DelayMs(ScreenApi.CharDelay);
    }
    sound::DelayMs(ScreenApi.RowDelay);
  }
}

std::uint16_t TextSaveRectSize(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  return static_cast<std::uint16_t>((y2 - y1 + 1u) * (x2 - x1 + 1u) * 2 + 2);
}

}  // namespace

const ScreenDriver TextModeDriver = {
    TextGetCharAt,    TextGetAttrAt, TextWriteRow,    TextWriteColumn,  TextFillRect,
    TextSetVideoMode, TextSaveRect,  TextRestoreRect, TextSaveRectSize,
};

}  // namespace vantrel
