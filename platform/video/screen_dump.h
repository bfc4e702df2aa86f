// The screen dump (--dump): UTF-8 text naming every cell of the display.
//
//   tolvern screen 1
//   mode 0xMM COLSxROWS
//   text:    one line per row, each cell's character as Unicode (screen_charset.h)
//   codes:   one line per row, each cell's code as two upper-case hex digits
//   attrs:   one line per row, each cell's attribute as two upper-case hex digits
//   lines:   one line per row, per cell '-' none, '_' underline, '^' overline, '=' both
//
// In text modes the cells are the text memory (and no cell has lines). In mode 12h the
// platform sees only pixels: the cells come from the caller (the VGA driver's own record of
// them); without a source they dump as code 00h, attribute 00h, no lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

class Machine;
class Video;

struct DumpCell {
  std::uint8_t character = 0;
  std::uint8_t attribute = 0;
  std::uint8_t lines = 0;  // bit 0 underline, bit 1 overline
};

// Column and row are 1-based.
using DumpCellSource = std::function<DumpCell(int column, int row)>;

std::string RenderScreenDump(const Video& video, const DumpCellSource& graphics_cells = {});
std::string RenderScreenDump(Machine& machine, const DumpCellSource& graphics_cells = {});
// False when the file cannot be written whole, with the host's errno in `error`.
bool WriteScreenDump(Machine& machine, const std::filesystem::path& path,
                     const DumpCellSource& graphics_cells = {}, int* error = nullptr);

}  // namespace platform
