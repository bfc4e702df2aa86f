// Buffers on a 64-byte boundary. The large copies of a scan (the host's read into a chunk, the
// copies of the gather buffer and the report's writes) run at full speed only between buffers
// that lie alike within a cache line; every buffer such a copy touches starts on a line. The
// allocation does not throw: a scan that cannot have its buffers says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace tolvern {

inline constexpr std::size_t kBufferAlignment = 64;

struct AlignedFree {
  void operator()(std::uint8_t* p) const {
    ::operator delete[](p, std::align_val_t{kBufferAlignment});
  }
};

using AlignedBytes = std::unique_ptr<std::uint8_t[], AlignedFree>;

// `count` bytes, not zeroed (only the pages written are touched), on a 64-byte boundary; null
// when the memory cannot be had.
inline AlignedBytes MakeAlignedBytes(std::size_t count) {
  return AlignedBytes(static_cast<std::uint8_t*>(
      ::operator new[](count, std::align_val_t{kBufferAlignment}, std::nothrow)));
}

}  // namespace tolvern
