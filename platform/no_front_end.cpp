/*
 * Hands a pause straight to the clock's Delay, showing nothing meanwhile.
 */
#include "platform/no_front_end.h"

#include "platform/clock.h"

namespace platform {

void NoFrontEnd::PassTime(Clock& clock, std::uint32_t ms) {
  clock.Delay(ms);
}

}  // namespace platform
