#include "platform/video/screen_dump.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "platform/machine.h"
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
  const auto fail = [error](int host_error) {
    if (error != nullptr) *error = host_error;
    return false;
  };
  const std::string dump = RenderScreenDump(machine, graphics_cells);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return fail(errno);
  std::string_view rest = dump;
  while (!rest.empty()) {
    const ssize_t n = write(fd, rest.data(), rest.size());
    if (n > 0) {
      rest.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      const int host_error = n < 0 ? errno : EIO;
      close(fd);
      return fail(host_error);
    }
  }
  if (close(fd) != 0 && errno != EINTR) return fail(errno);
  return true;
}

}  // namespace platform
