/*
 * Turns a snapshot of the display into dump text by walking the same cells four times, once per
 * section, all appended to one string. The file writer takes its text from a fresh snapshot of the
 * machine.
 */
#include "platform/video/screen_dump.h"

#include <cstdint>
#include <cstdio>

#include "base/cp866.h"
#include "platform/output_file.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/screen_charset.h"

using namespace base;

namespace platform {

namespace {

void AppendHex(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

}  // namespace

std::string RenderScreenDump(const DisplaySnapshot& snapshot) {
  char header[64];
  std::snprintf(header, sizeof header, "tolvern screen 1\nmode 0x%02X %dx%d\n", snapshot.mode,
                snapshot.columns, snapshot.rows);
  std::string out = header;
  // At most eight bytes a cell (three of UTF-8, four hex digits, one line mark); the rest leaves
  // room for newlines.
  out.reserve(out.size() + snapshot.cells.size() * 10 + 64);
  // Needs rows * columns entries in cells, since At() checks no bounds.
  auto section = [&](const char* name, auto&& append_cell) {
    out += name;
    out += ":\n";
    for (int row = 0; row < snapshot.rows; ++row) {
      for (int column = 0; column < snapshot.columns; ++column)
        append_cell(snapshot.At(column, row));
      out += '\n';
    }
  };
  section("text",
          [&](const DisplayCell& c) { cp866::AppendUtf8(out, ScreenCharToUnicode(c.character)); });
  section("codes", [&](const DisplayCell& c) { AppendHex(out, c.character); });
  section("attrs", [&](const DisplayCell& c) { AppendHex(out, c.attribute); });
  // The flags are the index: underline 1 with overline 2 gives 3, '='. The mask keeps other bits
  // from indexing past the string.
  section("lines", [&](const DisplayCell& c) { out += "-_^="[c.lines & 3]; });
  return out;
}

std::string RenderScreenDump(Machine& machine) {
  return RenderScreenDump(TakeDisplaySnapshot(machine));
}

bool WriteScreenDump(Machine& machine, const std::filesystem::path& path, int* error) {
  // Written as the screenshot is: in place, and a failure never removes what was there.
  const int host_error = WriteOutputFile(path, RenderScreenDump(machine));
  // Set on success too, to 0.
  if (error != nullptr) *error = host_error;
  return host_error == 0;
}

}  // namespace platform
