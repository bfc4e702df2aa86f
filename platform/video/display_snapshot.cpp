/*
 * Copies the display's geometry and cells out of the video device and interprets cell attributes
 * as colours and lines. The Machine overloads end in the one that takes a Video, which sets the
 * size and mode flags before it picks text memory or the callback as the source of cells. Look
 * depends on those flags, so a cell should be read through the snapshot it came from.
 */
#include "platform/video/display_snapshot.h"

#include "platform/machine.h"
#include "platform/video/video.h"

namespace platform {

CellLook DisplaySnapshot::Look(const DisplayCell& cell) const {
  const std::uint8_t attr = cell.attribute;
  if (graphics) {
    return {static_cast<std::uint8_t>(attr & 0x0F), static_cast<std::uint8_t>(attr >> 4),
            static_cast<std::uint8_t>(cell.lines & (kUnderline | kOverline))};
  }
  if (!monochrome) {
    return {static_cast<std::uint8_t>(attr & 0x0F), static_cast<std::uint8_t>(attr >> 4 & 7), 0};
  }
  if ((attr & 0x77) == 0) return {0, 0, 0};
  if ((attr & 0x77) == 0x70) return {0, 7, 0};
  const std::uint8_t foreground = (attr & 0x08) ? 15 : 7;
  // The underline test ignores the background bits: 0x09 is white underlined, and 0x71 is light
  // grey underlined on black, not reverse.
  return {foreground, 0, static_cast<std::uint8_t>((attr & 0x07) == 0x01 ? kUnderline : 0)};
}

void TakeDisplaySnapshot(const Video& video, const GraphicsCellSource& graphics_cells,
                         DisplaySnapshot& snapshot) {
  snapshot.mode = video.mode();
  snapshot.columns = video.columns();
  snapshot.rows = video.rows();
  snapshot.graphics = video.graphics();
  snapshot.monochrome = video.monochrome();
  snapshot.cells_known = !snapshot.graphics || static_cast<bool>(graphics_cells);
  const std::size_t count = static_cast<std::size_t>(snapshot.columns) * snapshot.rows;
  snapshot.cells.resize(count);
  if (!snapshot.graphics) {
    const std::uint8_t* text = video.ActiveTextMemory();
    for (std::size_t i = 0; i < count; ++i) snapshot.cells[i] = {text[2 * i], text[2 * i + 1], 0};
    return;
  }
  if (!graphics_cells) {
    // The resize above keeps old elements when storage is reused, so assign is needed to wipe a
    // previous screen's cells.
    snapshot.cells.assign(count, DisplayCell{});
    return;
  }
  for (int row = 0; row < snapshot.rows; ++row)
    for (int column = 0; column < snapshot.columns; ++column)
      snapshot.cells[static_cast<std::size_t>(row) * snapshot.columns + column] =
          graphics_cells(column + 1, row + 1);
}

void TakeDisplaySnapshot(Machine& machine, DisplaySnapshot& snapshot) {
  TakeDisplaySnapshot(machine.video(), machine.config().graphics_cells, snapshot);
}

DisplaySnapshot TakeDisplaySnapshot(Machine& machine) {
  DisplaySnapshot snapshot;
  TakeDisplaySnapshot(machine, snapshot);
  return snapshot;
}

}  // namespace platform
