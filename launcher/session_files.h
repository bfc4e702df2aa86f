// What a tolvern session wrote, told on the host's terminal when it ends: each text file the
// machine created, with what it holds by then (a report's size and its runs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"

namespace launcher {

struct FileLines {
  std::uint64_t bytes = 0;
  // Line ends, and a last line that has none.
  std::uint64_t lines = 0;
};

// Counts the bytes and lines of the file open at `fd` from where it stands to its end, a block
// at a time, so that a report of gigabytes costs one buffer; false with the host's errno when a
// read fails.
bool CountLines(int fd, FileLines& count, int& error);

// A created file as it is now: "/x/RUSCAN.REP (1234 bytes, 17 runs)", the runs being the lines
// after the report's two-line header; "NUL (a DOS device)", "/x/fifo (a pipe)",
// "/x/OLD.REP (no longer there)". Only a regular file is opened, and only for reading.
std::string DescribeCreatedFile(const platform::CreatedTextFile& file);

// "tolvern: wrote ..." on standard error for each file, in order, its name shown as text
// (launcher/terminal_text.h); nothing when there are none.
void ShowCreatedFiles(std::string_view program,
                      const std::vector<platform::CreatedTextFile>& files);

}  // namespace launcher
