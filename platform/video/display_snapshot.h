// The cells on the display now: what the screen dump, the text modes' screenshot and the
// terminal and window front ends show or record of the display as cells.
//
// Text modes: the active text memory, character and attribute, no line flags. Mode 12h: the
// cells the machine's GraphicsCellSource gives; without one they are unknown, all 00h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/video/display_cell.h"

namespace platform {

class Machine;
class Video;

// How a cell is shown: two colours of the palette (0-15) and the lines drawn over it.
struct CellLook {
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;
  std::uint8_t lines = 0;  // kUnderline, kOverline

  friend bool operator==(const CellLook&, const CellLook&) = default;
};

struct DisplaySnapshot {
  std::uint8_t mode = 0;
  int columns = 0;
  int rows = 0;
  bool graphics = false;    // mode 12h
  bool monochrome = false;  // mode 7
  // False in mode 12h on a machine without a source of cells.
  bool cells_known = true;
  std::vector<DisplayCell> cells;  // row by row from the top-left

  // Column and row are 0-based.
  const DisplayCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * columns + column];
  }

  // The adapter's reading of a cell's attribute in this mode.
  //   Mode 12h: foreground the low nibble, background the high one; the cell's own lines.
  //   Colour text: foreground the low nibble, background bits 4-6 (bit 7 is blink, shown
  //   steady).
  //   Monochrome text: 00h, 08h, 80h, 88h black; x70h reverse (black on light grey);
  //   otherwise light grey on black, white with bit 3, underlined when the low three bits are
  //   001b.
  CellLook Look(const DisplayCell& cell) const;
};

// Fills `snapshot` (reusing its storage) from the video device, taking the cells of mode 12h
// from `graphics_cells` (unknown when it is empty).
void TakeDisplaySnapshot(const Video& video, const GraphicsCellSource& graphics_cells,
                         DisplaySnapshot& snapshot);
// The machine's display, with the source of cells the machine was given.
void TakeDisplaySnapshot(Machine& machine, DisplaySnapshot& snapshot);
DisplaySnapshot TakeDisplaySnapshot(Machine& machine);

}  // namespace platform
