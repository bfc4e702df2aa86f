#include "platform/headless/headless_front_end.h"

#include "platform/clock.h"

namespace platform {

void HeadlessFrontEnd::PassTime(Clock& clock, std::uint32_t ms) {
  clock.Delay(ms);
}

}  // namespace platform
