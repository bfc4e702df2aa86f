// The PC speaker: the tone it sounds, and a record of tones for headless runs, tests and front
// ends.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class Clock;

// The timer chip's input clock; a tone of hz Hz divides it by hz.
inline constexpr std::uint32_t kPitClockHz = 1193181;

struct ToneRecord {
  std::uint64_t start_ms = 0;     // clock time when the tone began
  std::uint16_t hz = 0;           // frequency asked for
  std::uint64_t duration_ms = 0;  // until the next tone or SpeakerOff
};

class Speaker {
 public:
  explicit Speaker(Clock& clock);

  // Starts a square wave of kPitClockHz / hz; 18 Hz or less (the divisor would not fit the
  // timer's 16 bits) leaves the speaker as it was. A tone already sounding ends here.
  void Tone(std::uint16_t hz);
  void Off();

  bool sounding() const { return sounding_; }
  std::uint16_t current_hz() const { return sounding_ ? current_.hz : 0; }
  // The timer divisor of the tone sounding, 0 when silent.
  std::uint16_t divisor() const;
  // Tones that have ended, oldest first; the one sounding is not among them.
  const std::vector<ToneRecord>& tones() const { return tones_; }
  void ClearTones() { tones_.clear(); }

  // Called with the new frequency whenever the speaker changes (0 = silent); for front ends
  // that make the sound.
  void OnChange(std::function<void(std::uint16_t hz)> listener) { listener_ = std::move(listener); }

 private:
  void EndCurrent();

  Clock& clock_;
  bool sounding_ = false;
  ToneRecord current_;
  std::vector<ToneRecord> tones_;
  std::function<void(std::uint16_t)> listener_;
};

}  // namespace platform
