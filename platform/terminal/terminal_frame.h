// One picture of the emulated display as a terminal shows it: cells of a character code, two
// VGA colours and the line flags.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/video/display_cell.h"

namespace platform {

struct TerminalCell {
  std::uint8_t code = 0x20;
  std::uint8_t foreground = 7;  // VGA colour 0-15
  std::uint8_t background = 0;
  std::uint8_t lines = 0;  // kUnderline, kOverline

  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

struct TerminalFrame {
  int columns = 0;
  int rows = 0;
  std::vector<TerminalCell> cells;  // row by row from the top-left

  void Resize(int new_columns, int new_rows) {
    columns = new_columns;
    rows = new_rows;
    cells.assign(static_cast<std::size_t>(columns) * rows, TerminalCell{});
  }
  TerminalCell& At(int column, int row) {
    return cells[static_cast<std::size_t>(row) * columns + column];
  }
  const TerminalCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * columns + column];
  }
};

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

}  // namespace platform
