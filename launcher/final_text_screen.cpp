/*
 * Copies the machine's text screen out as UTF-8 lines, first finding the last row in use and then
 * writing each row down to it, blank ones in between included.
 */
#include "launcher/final_text_screen.h"

#include <cstdint>

#include "base/cp866.h"
#include "platform/machine.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/screen_charset.h"

using namespace base;

namespace launcher {

std::string FinalTextScreen(platform::Machine& machine) {
  const platform::DisplaySnapshot display = platform::TakeDisplaySnapshot(machine);
  if (display.graphics) return {};
  // Stays -1 for a blank screen, so the second loop never runs and the result is empty.
  int last_row = -1;
  for (int row = 0; row < display.rows; ++row)
    for (int column = 0; column < display.columns; ++column) {
      const std::uint8_t ch = display.At(column, row).character;
      if (ch != ' ' && ch != 0) last_row = row;
    }
  std::string out;
  for (int row = 0; row <= last_row; ++row) {
    std::string line;
    for (int column = 0; column < display.columns; ++column)
      cp866::AppendUtf8(line, platform::ScreenCharToUnicode(display.At(column, row).character));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

}  // namespace launcher
