// The PC speaker: the tone it sounds, and a record of tones for headless runs and tests.
#pragma once

namespace platform {

class Clock;

class Speaker {
 public:
  explicit Speaker(Clock& clock);
};

}  // namespace platform
