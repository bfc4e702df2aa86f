/*
 * Holds one sounding tone in current_, meaningful only while sounding_ is set; a new tone or Off
 * stamps its length from the clock, moves it to tones_ and then tells the listener.
 */
#include "platform/speaker.h"

#include "platform/clock.h"

namespace platform {

Speaker::Speaker(Clock& clock) : clock_(clock) {}

std::uint16_t Speaker::divisor() const {
  // 19 Hz, the lowest tone accepted, gives 62799, which still fits 16 bits.
  return sounding_ ? static_cast<std::uint16_t>(kPitClockHz / current_.hz) : 0;
}

void Speaker::EndCurrent() {
  if (!sounding_) return;
  current_.duration_ms = clock_.NowMs() - current_.start_ms;
  tones_.push_back(current_);
  sounding_ = false;
}

void Speaker::Tone(std::uint16_t hz) {
  if (hz <= 18) return;
  EndCurrent();
  current_ = ToneRecord{clock_.NowMs(), hz, 0};
  sounding_ = true;
  if (listener_) listener_(hz);
}

void Speaker::Off() {
  if (!sounding_) return;
  EndCurrent();
  if (listener_) listener_(0);
}

}  // namespace platform
