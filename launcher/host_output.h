// A scan's output over a host descriptor (a report's file, standard output): small writes
// gathered in a 64-byte aligned buffer, large ones written as they come, so that the host sees
// few, large writes from aligned memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/aligned_bytes.h"
#include "engine/run_output.h"

namespace launcher {

class HostOutput final : public tolvern::RunOutput {
 public:
  // The descriptor stays the caller's.
  explicit HostOutput(int fd);

  // After the first failure nothing more is written.
  bool Write(const std::uint8_t* bytes, std::size_t count) override;
  // Writes out what is gathered; whether everything was written.
  bool Flush();
  // The host's errno of the first failure (EIO for a write that wrote nothing); 0 while none.
  int error() const { return error_; }

  // Larger than any small write; the scan's own blocks (up to 256 KiB) go around it. A buffer of
  // 256 KiB, which the host maps on its own, made a 256 MiB run some 8% slower.
  static constexpr std::size_t kGather = 64 * 1024;

 private:
  bool WriteOut(const std::uint8_t* bytes, std::size_t count);

  int fd_;
  tolvern::AlignedBytes buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace launcher
