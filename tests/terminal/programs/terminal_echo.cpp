// A test program for the terminal front end: a machine in text mode 3 (or, with --graphics,
// mode 12h with cells of its own standing in for the VGA driver's) that shows every key it
// gets. Esc ends it with 0, Ctrl-Break with 255, as the BIOS key read would.
//
// Keys with a job: '!' a long run that only calls Idle() (a minute, drawing a counter); '@'
// abort(); '#' switches between mode 3 and mode 12h; '$' shows all 256 character codes;
// '%' sounds the speaker.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"
#include "platform/terminal/terminal_front_end.h"
#include "platform/video/display_cell.h"
#include "platform/video/video.h"

namespace {

constexpr int kColumns = 80;
constexpr int kGraphicsRows = 30;

// The cells of mode 12h, as the VGA driver would keep them.
using GraphicsCells = std::array<platform::DisplayCell, kColumns * kGraphicsRows>;

class Display {
 public:
  Display(platform::Machine& machine, GraphicsCells& cells) : machine_(machine), cells_(cells) {}

  bool graphics() const { return machine_.video().graphics(); }
  int rows() const { return machine_.video().rows(); }

  void SetMode(std::uint8_t mode) {
    machine_.video().SetMode(mode);
    cells_.fill(platform::DisplayCell{0x20, 0x07, 0});
    Fill(0, 0x17);
    Put(0, 0, " Keys: Esc ends, ! runs, @ aborts, # switches mode, $ shows codes, % beeps ", 0x1F);
    Put(0, rows() - 1, graphics() ? " mode 12h " : " mode 3 ", 0x70);
    // Box-drawing pieces, the two line flags and colours to look at.
    Put(2, 2, "\xC9\xCD\xCD\xCD\xCD\xBB", 0x1E);
    Put(2, 3, "\xBA\x80\xA0\xEF\xF0\xBA", 0x1E);
    Put(2, 4, "\xC8\xCD\xCD\xCD\xCD\xBC", 0x1E);
    for (int color = 0; color < 16; ++color) Put(10 + 2 * color, 3, "\xDB\xDB", color);
    Put(50, 3, "under", 0x4F, 1);
    Put(57, 3, "over", 0x4F, 2);
  }

  void Fill(int row, std::uint8_t attr) {
    for (int column = 0; column < kColumns; ++column) Cell(column, row, ' ', attr, 0);
  }

  void Put(int column, int row, std::string_view text, std::uint8_t attr, std::uint8_t lines = 0) {
    for (const char c : text) {
      if (column >= kColumns) break;
      Cell(column++, row, static_cast<std::uint8_t>(c), attr, lines);
    }
  }

  void Cell(int column, int row, std::uint8_t code, std::uint8_t attr, std::uint8_t lines) {
    if (graphics()) {
      cells_[static_cast<std::size_t>(row) * kColumns + column] = {code, attr, lines};
    } else {
      std::uint8_t* text = machine_.video().TextMemory(false) + 2 * (row * kColumns + column);
      text[0] = code;
      text[1] = attr;
    }
  }

  static platform::GraphicsCellSource Source(const GraphicsCells& cells) {
    return [&cells](int column, int row) {
      return cells[static_cast<std::size_t>(row - 1) * kColumns + (column - 1)];
    };
  }

 private:
  platform::Machine& machine_;
  GraphicsCells& cells_;
};

std::string Hex(std::uint8_t value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

int Run(platform::Machine& machine, Display& display, platform::TerminalFrontEnd& terminal) {
  int logged = 0;
  for (;;) {
    platform::KeyStroke key;
    if (!terminal.WaitKey(key)) return platform::kExitNoMoreKeys;
    if (key.ctrl_break) return 255;
    if (key == platform::KeyStroke{0x1B, 0x01}) return 0;
    switch (key.character) {
      case '!':
        for (int i = 0; i < 60000; ++i) {
          display.Put(2, 6, "run " + std::to_string(i), 0x1F);
          terminal.Idle();
          usleep(1000);
        }
        break;
      case '@':
        std::abort();
      case '#':
        display.SetMode(display.graphics() ? 3 : 0x12);
        logged = 0;
        break;
      case '$':
        for (int code = 0; code < 256; ++code)
          display.Cell(2 + code % 32 * 2, 8 + code / 32, static_cast<std::uint8_t>(code), 0x70, 0);
        break;
      case '%':
        machine.speaker().Tone(880);
        machine.speaker().Off();
        break;
      default:
        break;
    }
    // The last key large, and every key as character:scan in the log below.
    display.Put(2, 17, "last ", 0x07);
    display.Cell(7, 17, key.character, 0x0E, 0);
    const int row = 18 + logged / 13 % (display.rows() - 20);
    if (logged % 13 == 0) display.Fill(row, 0x07);
    display.Put(2 + logged % 13 * 6, row, Hex(key.character) + ":" + Hex(key.scan), 0x07);
    ++logged;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool graphics = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--graphics") == 0) graphics = true;

  GraphicsCells cells{};
  platform::MachineConfig config;
  config.graphics_cells = Display::Source(cells);
  platform::Machine machine(config);
  platform::MachineScope scope(machine);
  Display display(machine, cells);
  display.SetMode(graphics ? 0x12 : 3);
  platform::TerminalFrontEnd terminal(machine, STDIN_FILENO, STDOUT_FILENO);
  std::string error;
  if (!terminal.Start(&error)) {
    std::fprintf(stderr, "terminal_echo: %s\n", error.c_str());
    return 2;
  }
  machine.SetFrontEnd(&terminal);
  const int code =
      platform::RunProgram([&] { machine.Terminate(Run(machine, display, terminal)); });
  machine.SetFrontEnd(nullptr);
  terminal.Stop();
  return code;
}
