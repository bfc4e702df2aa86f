/*
 * Exposes the VGA driver's font and drawn cells in the form the machine's display uses.
 */
#include "app/program_display.h"

#include "screen/font8x16.h"
#include "screen/vga_driver.h"

namespace tolvern {

const std::uint8_t* ProgramFont() {
  return vantrel::Font8x16;
}

platform::DisplayCell ShownGraphicsCell(int column, int row) {
  // ShadowCells is indexed column first from 0, so (1, 1) reads [0][0].
  const vantrel::ShadowCell& cell = vantrel::Vga.ShadowCells[column - 1][row - 1];
  return platform::DisplayCell{cell.Character, cell.Attribute, cell.CellFlags};
}

}  // namespace tolvern
