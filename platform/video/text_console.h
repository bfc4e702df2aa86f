// The text console: output at the BIOS cursor inside a window of the text screen, as the
// fatal message and a Ctrl-Break use it.
//
// The window's corners are 1-based screen positions, kept exactly as set: the screen API keeps
// its active area in them and may store corners that do not fit the text screen. Output uses
// them clipped to the screen (the whole screen when nothing of them is left), so it never
// leaves the text memory. In the graphics mode output moves the cursor and draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/services.h"

namespace platform {

class Video;

class TextConsole {
 public:
  explicit TextConsole(Video& video) : video_(video) {}

  // Mode 7 or, for any other number, mode 3 (as the adapter's BIOS allows); the screen is
  // cleared, the window becomes the whole screen, the cursor its top-left cell and the
  // attribute 07h.
  void TextMode(std::uint8_t mode);
  // Ignored unless 1 <= x1 <= x2 <= columns and 1 <= y1 <= y2 <= rows.
  void SetWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
  ConsoleRect window() const { return window_; }
  void set_window(const ConsoleRect& rect) { window_ = rect; }
  // Window-relative, 1-based; ignored outside the window.
  void GotoXY(std::uint8_t x, std::uint8_t y);
  void SetAttr(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t attr() const { return attr_; }
  // Characters at the cursor with the attribute, wrapping inside the window. CR, LF, BS and
  // BEL act as on the DOS console; every other code is shown.
  void Write(const std::uint8_t* bytes, std::size_t count);
  // Column 1 of the next row; at the window's bottom the window scrolls up one row.
  void NewLine();

 private:
  struct Area {
    int left, top, right, bottom;  // 0-based, inclusive
  };
  Area Clipped() const;
  void Put(const Area& area, int& column, int& row, std::uint8_t ch);
  void LineFeed(const Area& area, int& row);
  void ScrollUp(const Area& area);

  Video& video_;
  ConsoleRect window_;
  std::uint8_t attr_ = 0x07;
};

}  // namespace platform
