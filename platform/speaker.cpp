#include "platform/speaker.h"

namespace platform {

Speaker::Speaker(Clock&) {}

}  // namespace platform
