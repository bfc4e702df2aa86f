/*
 * Draws progress on one terminal line by returning to its start with \r. Begin, Step and End
 * choose between the bar and the byte count by size_known_, and End finishes the line.
 */
#include "launcher/scan_progress.h"

#include <cstdio>
#include <string>

#include "platform/dos/file_system.h"

namespace launcher {

void ScanProgress::Begin() {
  if (size_known_)
    Cells(0);
  else
    Bytes(true);
}

void ScanProgress::Step(int cells) {
  if (size_known_)
    Cells(cells);
  else
    Bytes(false);
}

void ScanProgress::End() {
  if (size_known_)
    Cells(50);
  else
    Bytes(true);
  std::fputs("\n", stderr);
}

void ScanProgress::Cells(int cells) {
  // filled_ starts at -1, so the first Cells(0) still draws the empty bar.
  if (cells == filled_) return;
  filled_ = cells;
  std::string line = "\r[";
  for (int i = 0; i < 50; ++i) line += i < cells ? '#' : '.';
  // Each of the 50 cells stands for 2%: 12 cells show 24%.
  line += "] " + std::to_string(cells * 2) + "%";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// Redrawn every MiB or so, and always at the ends.
void ScanProgress::Bytes(bool always) {
  const std::uint64_t read = dos_.bytes_read();
  // Counted from the last value shown, not from multiples of a MiB.
  if (!always && read < shown_bytes_ + (1u << 20)) return;
  shown_bytes_ = read;
  std::fprintf(stderr, "\r%llu bytes read", static_cast<unsigned long long>(read));
  std::fflush(stderr);
}

}  // namespace launcher
