/*
 * Copies a display snapshot cell by cell into a terminal frame, resized only when its dimensions
 * differ; where the cells are unknown a space replaces the character, while Look still supplies
 * colours and lines.
 */
#include "platform/terminal/display_capture.h"

namespace platform {

void CaptureDisplay(const DisplaySnapshot& display, TerminalFrame& frame) {
  if (frame.columns != display.columns || frame.rows != display.rows)
    frame.Resize(display.columns, display.rows);
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const DisplayCell& cell = display.At(column, row);
      const CellLook look = display.Look(cell);
      frame.At(column, row) = {display.cells_known ? cell.character : std::uint8_t{0x20},
                               look.foreground, look.background, look.lines};
    }
  }
}

}  // namespace platform
