// The speaker through the host's audio output: a square wave while the speaker sounds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/window/square_wave.h"

namespace platform {

class Speaker;

class SpeakerAudio {
 public:
  // Follows the speaker from now on; nullptr when the host has no audio output (the speaker
  // then stays silent), with SDL's reason in `why` when it is given.
  static std::unique_ptr<SpeakerAudio> Open(Speaker& speaker, std::string* why = nullptr);
  ~SpeakerAudio();
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  int sample_rate() const { return wave_.sample_rate(); }

 private:
  explicit SpeakerAudio(Speaker& speaker);
  static void FillBuffer(void* self, std::uint8_t* stream, int bytes);

  Speaker& speaker_;
  std::uint32_t device_ = 0;
  // Set by the program's thread, read by the audio thread at each buffer.
  std::atomic<std::uint16_t> divisor_{0};
  SquareWave wave_{0};  // the audio thread's own once the device runs
};

}  // namespace platform
