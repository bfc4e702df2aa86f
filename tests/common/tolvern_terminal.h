// The built `tolvern` in a terminal, for the end-to-end tests and the terminal benchmark: the
// screen a headless run of the same keys leaves (its dump), and checks of what a terminal
// shows against it, cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "tests/common/host_files.h"
#include "tests/common/pty_program.h"
#include "tests/common/virtual_terminal.h"

extern char** environ;

namespace test_support {

// One screen of a dump (`tolvern --dump`): each cell's character as Unicode, its colour
// attribute and its line flags.
struct DumpScreen {
  int columns = 0;
  int rows = 0;
  std::vector<std::u32string> text;
  std::vector<std::string> attrs;  // two hex digits a cell
  std::vector<std::string> lines;  // '-' '_' '^' '='

  bool valid() const {
    return columns > 0 && rows > 0 && static_cast<int>(text.size()) == rows &&
           static_cast<int>(attrs.size()) == rows && static_cast<int>(lines.size()) == rows;
  }
  std::uint8_t Attr(int column, int row) const {
    return static_cast<std::uint8_t>(
        std::stoi(attrs[row].substr(static_cast<std::size_t>(column) * 2, 2), nullptr, 16));
  }
  bool Underline(int column, int row) const {
    const char c = lines[row][column];
    return c == '_' || c == '=';
  }
  bool Overline(int column, int row) const {
    const char c = lines[row][column];
    return c == '^' || c == '=';
  }
};

inline DumpScreen ParseDump(const std::string& dump) {
  DumpScreen screen;
  std::vector<std::string> all;
  std::size_t start = 0;
  while (start < dump.size()) {
    std::size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    all.push_back(dump.substr(start, end - start));
    start = end + 1;
  }
  if (all.size() < 2 || all[0] != "tolvern screen 1") return screen;
  const std::size_t x = all[1].rfind('x');
  const std::size_t space = all[1].rfind(' ');
  if (x == std::string::npos || space == std::string::npos) return screen;
  screen.columns = std::stoi(all[1].substr(space + 1, x - space - 1));
  screen.rows = std::stoi(all[1].substr(x + 1));
  auto section = [&](const std::string& name) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == name + ":")
        for (int r = 1; r <= screen.rows && i + r < all.size(); ++r) rows.push_back(all[i + r]);
    return rows;
  };
  for (const std::string& row : section("text")) {
    std::u32string cells;
    for (std::size_t i = 0; i < row.size();) cells += base::cp866::DecodeUtf8(row, i);
    screen.text.push_back(cells);
  }
  screen.attrs = section("attrs");
  screen.lines = section("lines");
  return screen;
}

// Runs `tolvern --headless --dump FILE ARGS...` and returns the dump it wrote (empty when
// none).
inline std::string HeadlessDump(const std::string& tolvern, const std::vector<std::string>& args) {
  ScratchDir out("headless");
  const std::string dump = (out.path() / "screen.txt").string();
  std::vector<std::string> argv_text = {tolvern, "--headless", "--dump", dump};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  waitpid(pid, &status, 0);
  return ReadHostFile(dump);
}

// Where the cells of the dump differ from what the terminal shows with the screen's top-left
// cell at (left, top): "" when every character, colour and line flag agrees.
inline std::string CellDifferences(const VirtualTerminal& vt, const DumpScreen& dump, int left,
                                   int top, int at_most = 5) {
  if (!dump.valid()) return "no valid dump";
  std::string out;
  int found = 0;
  for (int row = 0; row < dump.rows; ++row)
    for (int column = 0; column < dump.columns; ++column) {
      const VtCell& cell = vt.At(left + column, top + row);
      const std::uint8_t attr = dump.Attr(column, row);
      const bool same = cell.ch == dump.text[row][column] && VgaColorOf(cell.fg) == (attr & 15) &&
                        VgaColorOf(cell.bg) == (attr >> 4) &&
                        cell.underline == dump.Underline(column, row) &&
                        cell.overline == dump.Overline(column, row);
      if (same) continue;
      if (++found > at_most) continue;
      std::string shown, wanted;
      base::cp866::AppendUtf8(shown, cell.ch);
      base::cp866::AppendUtf8(wanted, dump.text[row][column]);
      out += "cell " + std::to_string(column + 1) + "," + std::to_string(row + 1) + ": shows '" +
             shown + "' fg " + std::to_string(VgaColorOf(cell.fg)) + " bg " +
             std::to_string(VgaColorOf(cell.bg)) + (cell.underline ? " under" : "") +
             (cell.overline ? " over" : "") + "; dump '" + wanted + "' attr " +
             std::to_string(attr) + " lines " + dump.lines[row][column] + "\n";
    }
  if (found > at_most) out += std::to_string(found - at_most) + " more\n";
  return out;
}

// Waits until the program's terminal shows the dump's screen cell for cell, centred as the
// terminal front end centres it; a failure names `what` and the cells that differ.
inline void ExpectCentredScreen(PtyProgram& program, const DumpScreen& dump,
                                const std::string& what) {
  const int left = (program.screen().columns() - dump.columns) / 2;
  const int top = (program.screen().rows() - dump.rows) / 2;
  const bool same = program.WaitFor(
      [&](const VirtualTerminal& vt) { return CellDifferences(vt, dump, left, top).empty(); });
  EXPECT_TRUE(same) << what << ":\n" << CellDifferences(program.screen(), dump, left, top);
}

}  // namespace test_support
