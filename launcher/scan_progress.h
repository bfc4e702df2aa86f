// The progress of a tolvern-scan run on standard error: a 50-cell bar redrawn when the number
// of filled cells changes, or, for a source whose size the host does not tell (a pipe, a file
// under /proc), the bytes read.
#pragma once

#include <cstdint>

namespace platform {
class DosFileSystem;
}

namespace launcher {

class ScanProgress {
 public:
  // `dos` counts the bytes read.
  ScanProgress(const platform::DosFileSystem& dos, bool size_known)
      : dos_(dos), size_known_(size_known) {}

  void Begin();
  void Step(int cells);  // 0..50
  void End();

 private:
  void Cells(int cells);
  void Bytes(bool always);

  const platform::DosFileSystem& dos_;
  bool size_known_;
  int filled_ = -1;
  std::uint64_t shown_bytes_ = 0;
};

}  // namespace launcher
