#include "platform/video/screen_dump.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "platform/machine.h"
#include "platform/output_file.h"
#include "platform/video/screen_charset.h"
#include "platform/video/video.h"

namespace platform {

namespace {

void AppendHex(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

}  // namespace

std::string RenderScreenDump(const Video& video, const DumpCellSource& graphics_cells) {
  const int columns = video.columns();
  const int rows = video.rows();
  std::vector<DumpCell> cells(static_cast<std::size_t>(columns) * rows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      DumpCell& cell = cells[static_cast<std::size_t>(row) * columns + column];
      if (!video.graphics()) {
        const std::uint8_t* text = video.ActiveTextMemory() + 2 * (row * columns + column);
        cell = {text[0], text[1], 0};
      } else if (graphics_cells) {
        cell = graphics_cells(column + 1, row + 1);
      }
    }
  }

  char header[64];
  std::snprintf(header, sizeof header, "tolvern screen 1\nmode 0x%02X %dx%d\n", video.mode(),
                columns, rows);
  std::string out = header;
  out.reserve(out.size() + cells.size() * 10 + 64);
  auto section = [&](const char* name, auto&& append_cell) {
    out += name;
    out += ":\n";
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column)
        append_cell(cells[static_cast<std::size_t>(row) * columns + column]);
      out += '\n';
    }
  };
  section("text",
          [&](const DumpCell& c) { cp866::AppendUtf8(out, ScreenCharToUnicode(c.character)); });
  section("codes", [&](const DumpCell& c) { AppendHex(out, c.character); });
  section("attrs", [&](const DumpCell& c) { AppendHex(out, c.attribute); });
  section("lines", [&](const DumpCell& c) { out += "-_^="[c.lines & 3]; });
  return out;
}

std::string RenderScreenDump(Machine& machine, const DumpCellSource& graphics_cells) {
  return RenderScreenDump(machine.video(), graphics_cells);
}

bool WriteScreenDump(Machine& machine, const std::filesystem::path& path,
                     const DumpCellSource& graphics_cells, int* error) {
  // Written as the screenshot is: in place, and a failure never removes what was there.
  const int host_error = WriteOutputFile(path, RenderScreenDump(machine, graphics_cells));
  if (error != nullptr) *error = host_error;
  return host_error == 0;
}

}  // namespace platform
