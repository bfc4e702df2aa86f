/*
 * Keeps one status line on standard error, rewritten in place after a carriage return. Next resets
 * the state for a source, Begin and Step draw the bar or the byte count, and End blanks the line.
 * Both drawings wait for Due, which once true stays true for later sources.
 */
#include "launcher/scan_progress.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos/file_system.h"

namespace launcher {

namespace {

// A run shorter than this shows nothing.
constexpr auto kQuietStart = std::chrono::seconds(1);
// Steps come every thousand bytes: the clock is read every 16th.
constexpr unsigned kStepsPerClockReading = 16;

}  // namespace

void ScanProgress::Next(bool size_known) {
  size_known_ = size_known;
  filled_ = -1;
  shown_bytes_ = 0;
}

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
  if (drawn_ == 0) return;
  const std::string blank(drawn_, ' ');
  std::fprintf(stderr, "\r%s\r", blank.c_str());
  std::fflush(stderr);
  drawn_ = 0;
}

bool ScanProgress::Due() {
  if (due_) return true;
  // Calls 0, 16, 32 and so on read the clock, counted across sources.
  if (steps_++ % kStepsPerClockReading != 0) return false;
  due_ = std::chrono::steady_clock::now() - start_ >= kQuietStart;
  return due_;
}

void ScanProgress::Cells(int cells) {
  const bool was_due = due_;
  if (!Due() || (cells == filled_ && was_due)) return;
  filled_ = cells;
  std::string line = "[";
  for (int i = 0; i < 50; ++i) line += i < cells ? '#' : '.';
  line += "] " + std::to_string(cells * 2) + "%";
  Draw(line);
}

// Redrawn every MiB or so, and always at the start.
void ScanProgress::Bytes(bool always) {
  // Taken before Due, which may set due_: the call that ends the quiet second draws at once,
  // without waiting for another MiB.
  const bool was_due = due_;
  if (!Due()) return;
  const std::uint64_t read = dos_.bytes_read();
  if (!always && was_due && read < shown_bytes_ + (1u << 20)) return;
  shown_bytes_ = read;
  Draw(std::to_string(read) + " bytes read");
}

void ScanProgress::Draw(const std::string& line) {
  std::string shown = "\r" + line;
  // Spaces cover the tail of a longer line; drawn_ keeps the widest, so that End blanks it all.
  if (line.size() < drawn_) shown += std::string(drawn_ - line.size(), ' ');
  drawn_ = std::max(drawn_, line.size());
  std::fputs(shown.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace launcher
