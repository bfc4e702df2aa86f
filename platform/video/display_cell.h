// One cell of the emulated display, and where the cells of mode 12h come from.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

inline constexpr std::uint8_t kUnderline = 1;
inline constexpr std::uint8_t kOverline = 2;

struct DisplayCell {
  std::uint8_t character = 0;
  std::uint8_t attribute = 0;
  std::uint8_t lines = 0;  // kUnderline, kOverline

  friend bool operator==(const DisplayCell&, const DisplayCell&) = default;
};

// In mode 12h the machine sees only pixels. The VGA driver keeps every cell it drew, and the
// launcher hands the machine its reading of them once (MachineConfig::graphics_cells), so that
// the dump and the front ends show what the driver drew. Column and row are 1-based.
using GraphicsCellSource = std::function<DisplayCell(int column, int row)>;

}  // namespace platform
