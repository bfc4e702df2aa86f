// The PC speaker's square wave as audio samples: the timer divides its clock (kPitClockHz) by
// the divisor and the output is high for the first half of each period.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class SquareWave {
 public:
  static constexpr std::int16_t kDefaultAmplitude = 6000;

  explicit SquareWave(int sample_rate, std::int16_t amplitude = kDefaultAmplitude);

  int sample_rate() const { return sample_rate_; }
  // The tone of a timer divisor, 0 for silence. The phase runs on across a change of tone; a
  // tone after silence starts a period.
  void SetDivisor(std::uint16_t divisor);
  std::uint16_t divisor() const { return divisor_; }
  // The next samples: +amplitude in the high half of a period, -amplitude in the low half,
  // 0 while silent.
  void Fill(std::int16_t* out, std::size_t count);

 private:
  int sample_rate_;
  std::int16_t amplitude_;
  std::uint16_t divisor_ = 0;
  // Position in the period, counted in timer ticks times the sample rate, so that a sample
  // moves it on by exactly kPitClockHz and nothing drifts.
  std::uint64_t phase_ = 0;
};

// The divisor the timer is given for a tone of hz Hz (0 for 0 Hz).
std::uint16_t DivisorOfTone(std::uint16_t hz);

}  // namespace platform
