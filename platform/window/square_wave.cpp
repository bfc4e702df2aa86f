/*
 * Steps a phase through periods of divisor times sample rate; Fill carries it from one call to the
 * next, so consecutive buffers join up.
 */
#include "platform/window/square_wave.h"

#include "platform/speaker.h"

namespace platform {

SquareWave::SquareWave(int sample_rate, std::int16_t amplitude)
    : sample_rate_(sample_rate), amplitude_(amplitude) {}

void SquareWave::SetDivisor(std::uint16_t divisor) {
  if (divisor == 0) {
    phase_ = 0;
  } else {
    // Brings the phase inside the new, perhaps shorter, period, which Fill's comparison relies on.
    phase_ %= std::uint64_t{divisor} * static_cast<std::uint64_t>(sample_rate_);
  }
  divisor_ = divisor;
}

void SquareWave::Fill(std::int16_t* out, std::size_t count) {
  if (divisor_ == 0) {
    for (std::size_t i = 0; i < count; ++i) out[i] = 0;
    return;
  }
  // 64 bits are needed: divisor 65535 at 44100 Hz gives 2,890,093,500, and Fill doubles the phase.
  const std::uint64_t period = std::uint64_t{divisor_} * static_cast<std::uint64_t>(sample_rate_);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = phase_ * 2 < period ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
    phase_ = (phase_ + kPitClockHz) % period;
  }
}

std::uint16_t DivisorOfTone(std::uint16_t hz) {
  if (hz == 0) return 0;
  const std::uint32_t divisor = kPitClockHz / hz;
  // Very low tones get the longest period instead of wrapping in the cast.
  return divisor > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(divisor);
}

}  // namespace platform
