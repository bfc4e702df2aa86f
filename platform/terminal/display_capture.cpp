#include "platform/terminal/display_capture.h"

#include "platform/video/video.h"

namespace platform {

namespace {

TerminalCell ColorTextCell(std::uint8_t code, std::uint8_t attr) {
  return {code, static_cast<std::uint8_t>(attr & 0x0F), static_cast<std::uint8_t>(attr >> 4 & 7),
          0};
}

TerminalCell MonochromeTextCell(std::uint8_t code, std::uint8_t attr) {
  if ((attr & 0x77) == 0) return {code, 0, 0, 0};
  if ((attr & 0x77) == 0x70) return {code, 0, 7, 0};
  const std::uint8_t foreground = (attr & 0x08) ? 15 : 7;
  return {code, foreground, 0, static_cast<std::uint8_t>((attr & 0x07) == 0x01 ? kUnderline : 0)};
}

}  // namespace

void CaptureDisplay(const Video& video, const DumpCellSource& graphics_cells,
                    TerminalFrame& frame) {
  if (frame.columns != video.columns() || frame.rows != video.rows())
    frame.Resize(video.columns(), video.rows());
  if (video.graphics()) {
    for (int row = 0; row < frame.rows; ++row) {
      for (int column = 0; column < frame.columns; ++column) {
        TerminalCell& cell = frame.At(column, row);
        if (!graphics_cells) {
          cell = {0x20, 0, 0, 0};
          continue;
        }
        const DumpCell c = graphics_cells(column + 1, row + 1);
        cell = {c.character, static_cast<std::uint8_t>(c.attribute & 0x0F),
                static_cast<std::uint8_t>(c.attribute >> 4),
                static_cast<std::uint8_t>(c.lines & (kUnderline | kOverline))};
      }
    }
    return;
  }
  const std::uint8_t* text = video.ActiveTextMemory();
  const bool mono = video.monochrome();
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const std::uint8_t* cell = text + 2 * (row * frame.columns + column);
      frame.At(column, row) =
          mono ? MonochromeTextCell(cell[0], cell[1]) : ColorTextCell(cell[0], cell[1]);
    }
  }
}

}  // namespace platform
