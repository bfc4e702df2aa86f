// The timer behind DelayMs: real sleeps, or a virtual clock that only advances.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
 public:
  explicit Clock(bool virtual_clock);
};

}  // namespace platform
