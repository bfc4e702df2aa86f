// What the machine shows of the program, for whoever builds its machine: the font of its text
// modes and the cells of its graphics screen. The machine sees only pixels in mode 12h; the VGA
// driver keeps every cell it drew.
#pragma once

#include <cstdint>

#include "platform/video/display_cell.h"

namespace tolvern {

// The program's font for the adapter's character generator: 256 glyphs of 16 bytes.
const std::uint8_t* ProgramFont();

// The cell the program shows in mode 12h at (column, row), both from 1: the VGA driver's.
platform::DisplayCell ShownGraphicsCell(int column, int row);

}  // namespace tolvern
