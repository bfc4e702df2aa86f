// The timer and speaker services.
#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/speaker.h"

namespace platform {

void DelayMs(std::uint16_t ms) {
  Machine& machine = CurrentMachine();
  // The front end decides how the time passes and gets the machine's clock with it; nothing here
  // sleeps on the host by itself.
  machine.front_end().PassTime(machine.clock(), ms);
}

void SpeakerTone(std::uint16_t hz) {
  CurrentMachine().speaker().Tone(hz);
}

void SpeakerOff() {
  CurrentMachine().speaker().Off();
}

}  // namespace platform
