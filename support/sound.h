// The library's beep, and its doors to the machine's timer and speaker: the other units pause
// and sound through these and need no platform access of their own for it.
#pragma once

#include <cstdint>

namespace vantrel {

namespace sound {

// A tone of the registry's BeepFrequency for BeepDuration milliseconds.
void Beep();
// Passed straight on to the platform operations of the same names.
void DelayMs(std::uint16_t ms);
void SpeakerTone(std::uint16_t hz);
void SpeakerOff();

}  // namespace sound

}  // namespace vantrel
