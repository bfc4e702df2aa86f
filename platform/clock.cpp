#include "platform/clock.h"

namespace platform {

Clock::Clock(bool) {}

}  // namespace platform
