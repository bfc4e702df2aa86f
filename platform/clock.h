// The timer behind DelayMs: real sleeps, or a virtual clock that only advances.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// The host's monotonic time in nanoseconds, for front ends pacing their frames.
inline std::int64_t HostMonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class Clock {
 public:
  explicit Clock(bool virtual_clock);

  bool is_virtual() const { return virtual_; }
  // Milliseconds since the machine was built: the sum of every delay on a virtual clock, the
  // time elapsed on the host otherwise.
  std::uint64_t NowMs() const;
  // Waits ms milliseconds (a virtual clock only advances); 0 returns at once.
  void Delay(std::uint32_t ms);

 private:
  bool virtual_;
  std::uint64_t virtual_ms_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace platform
