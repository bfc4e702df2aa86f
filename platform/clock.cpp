#include "platform/clock.h"

#include <thread>

namespace platform {

Clock::Clock(bool virtual_clock)
    : virtual_(virtual_clock), start_(std::chrono::steady_clock::now()) {}

std::uint64_t Clock::NowMs() const {
  if (virtual_) return virtual_ms_;
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Clock::Delay(std::uint32_t ms) {
  if (ms == 0) return;
  if (virtual_) {
    virtual_ms_ += ms;
    return;
  }
  // sleep_for may wake early on some hosts; wait until the whole time has passed.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
}

}  // namespace platform
