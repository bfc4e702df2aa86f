/*
 * Sounds the registry's beep as tone, pause, then silence, through thin wrappers over the platform
 * calls.
 */
#include "support/sound.h"

#include "platform/services.h"
#include "support/error_registry.h"

namespace vantrel {

namespace sound {

void Beep() {
  SpeakerTone(ErrorRegistry.BeepFrequency);
  DelayMs(ErrorRegistry.BeepDuration);
  SpeakerOff();
}

void DelayMs(std::uint16_t ms) {
  // Without the platform:: qualifier this would call itself without end.
  platform::DelayMs(ms);
}

void SpeakerTone(std::uint16_t hz) {
  platform::SpeakerTone(hz);
}

void SpeakerOff() {
  platform::SpeakerOff();
}

}  // namespace sound

}  // namespace vantrel
