// The screen dump (--dump): UTF-8 text naming every cell of the display.
//
//   tolvern screen 1
//   mode 0xMM COLSxROWS
//   text:    one line per row, each cell's character as Unicode (screen_charset.h)
//   codes:   one line per row, each cell's code as two upper-case hex digits
//   attrs:   one line per row, each cell's attribute as two upper-case hex digits
//   lines:   one line per row, per cell '-' none, '_' underline, '^' overline, '=' both
//
// The cells are those of display_snapshot.h: in text modes the text memory (and no cell has
// lines); in mode 12h the machine's source of cells (the VGA driver's own record of them),
// without which they dump as code 00h, attribute 00h, no lines.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class Machine;
struct DisplaySnapshot;

std::string RenderScreenDump(const DisplaySnapshot& snapshot);
std::string RenderScreenDump(Machine& machine);
// False when the file cannot be written whole, with the host's errno in `error`.
bool WriteScreenDump(Machine& machine, const std::filesystem::path& path, int* error = nullptr);

}  // namespace platform
