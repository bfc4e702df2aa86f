// The progress of a tolvern-scan run on standard error, only where it helps: nothing in the
// run's first second, then a 50-cell bar for the source being read (the bytes read, for one
// whose size the host does not tell: a pipe, a file under /proc), redrawn when it changes and
// erased when the source is done, so that nothing is left behind and a message that follows
// starts on a clean line. Whether to show it at all is the caller's (a terminal, and not the
// one standard input is typed into).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {
class DosFileSystem;
}

namespace launcher {

class ScanProgress {
 public:
  // `dos` counts the bytes read; the run's second counts from here.
  explicit ScanProgress(const platform::DosFileSystem& dos)
      : dos_(dos), start_(std::chrono::steady_clock::now()) {}

  // The source read next, before its Begin.
  void Next(bool size_known);
  void Begin();
  void Step(int cells);  // 0..50
  void End();

 private:
  bool Due();
  void Cells(int cells);
  void Bytes(bool always);
  void Draw(const std::string& line);

  const platform::DosFileSystem& dos_;
  std::chrono::steady_clock::time_point start_;
  bool due_ = false;
  unsigned steps_ = 0;
  bool size_known_ = true;
  int filled_ = -1;
  std::uint64_t shown_bytes_ = 0;
  std::size_t drawn_ = 0;  // the width of the line on the terminal
};

}  // namespace launcher
