/*
 * Writes characters into the text memory at the BIOS cursor, confined to a window. Write and
 * NewLine take 0-based bounds from Clipped, pull the cursor inside them, work on local positions
 * and store the cursor once at the end. Put handles one byte and uses LineFeed, which moves down a
 * row or, on the bottom row, calls ScrollUp.
 */
#include "platform/video/text_console.h"

#include <algorithm>

#include "platform/video/video.h"

namespace platform {

void TextConsole::TextMode(std::uint8_t mode) {
  video_.SetMode(mode == 7 ? 7 : 3);
  // Also when the adapter's BIOS refused the mode: the console starts afresh on what it shows.
  video_.ClearScreen();
  video_.SetCursor(0, 0);
  // Read after SetMode, because the size must be that of the mode now in force.
  window_ = {1, 1, static_cast<std::uint8_t>(video_.columns()),
             static_cast<std::uint8_t>(video_.rows())};
  attr_ = 0x07;
}

void TextConsole::SetWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > video_.columns() || y2 > video_.rows()) return;
  window_ = {x1, y1, x2, y2};
  video_.SetCursor(x1 - 1, y1 - 1);
}

void TextConsole::GotoXY(std::uint8_t x, std::uint8_t y) {
  const Area area = Clipped();
  // With a window starting at screen column 10, left is 9 and x = 1 gives 9 + 1 - 1 = 9, the
  // window's first column.
  const int column = area.left + x - 1;
  const int row = area.top + y - 1;
  if (x < 1 || y < 1 || column > area.right || row > area.bottom) return;
  video_.SetCursor(column, row);
}

TextConsole::Area TextConsole::Clipped() const {
  // A right edge of 100 on an 80-column screen becomes min(99, 79) = 79. A left edge of 90 becomes
  // 89, beyond that right edge, so the whole screen is used instead.
  Area area{window_.left - 1, window_.top - 1, std::min(window_.right - 1, video_.columns() - 1),
            std::min(window_.bottom - 1, video_.rows() - 1)};
  if (area.left < 0 || area.top < 0 || area.left > area.right || area.top > area.bottom)
    area = {0, 0, video_.columns() - 1, video_.rows() - 1};
  return area;
}

void TextConsole::Write(const std::uint8_t* bytes, std::size_t count) {
  const Area area = Clipped();
  // The cursor may lie outside the window, since set_window does not move it.
  int column = std::clamp(video_.cursor_column(), area.left, area.right);
  int row = std::clamp(video_.cursor_row(), area.top, area.bottom);
  for (std::size_t i = 0; i < count; ++i) Put(area, column, row, bytes[i]);
  video_.SetCursor(column, row);
}

void TextConsole::NewLine() {
  const Area area = Clipped();
  int row = std::clamp(video_.cursor_row(), area.top, area.bottom);
  LineFeed(area, row);
  video_.SetCursor(area.left, row);
}

void TextConsole::Put(const Area& area, int& column, int& row, std::uint8_t ch) {
  switch (ch) {
    case 0x07:  // bell: the console has no sound of its own
      return;
    case 0x08:
      if (column > area.left) --column;
      return;
    case 0x0A:
      LineFeed(area, row);
      return;
    case 0x0D:
      column = area.left;
      return;
    default:
      break;
  }
  if (!video_.graphics()) {
    // Two bytes per cell, character then attribute: row 2, column 5 of 80 is at 2 * (160 + 5) =
    // 330.
    std::uint8_t* cell =
        video_.TextMemory(video_.monochrome()) + 2 * (row * video_.columns() + column);
    cell[0] = ch;
    cell[1] = attr_;
  }
  // Wraps at once, so filling the window's last cell already scrolls it.
  if (++column > area.right) {
    column = area.left;
    LineFeed(area, row);
  }
}

void TextConsole::LineFeed(const Area& area, int& row) {
  if (row < area.bottom) {
    ++row;
  } else {
    ScrollUp(area);
  }
}

void TextConsole::ScrollUp(const Area& area) {
  if (video_.graphics()) return;
  std::uint8_t* memory = video_.TextMemory(video_.monochrome());
  const int stride = 2 * video_.columns();
  const int width = 2 * (area.right - area.left + 1);
  // Goes from the top down so that each row is copied before it is overwritten. A window of one
  // row skips the loop and is just blanked.
  for (int row = area.top; row < area.bottom; ++row) {
    std::copy_n(memory + (row + 1) * stride + 2 * area.left, width,
                memory + row * stride + 2 * area.left);
  }
  std::uint8_t* last = memory + area.bottom * stride + 2 * area.left;
  for (int i = 0; i < width; i += 2) {
    last[i] = 0x20;
    last[i + 1] = attr_;
  }
}

}  // namespace platform
