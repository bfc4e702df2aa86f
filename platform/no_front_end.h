// Nobody in front of the machine: what a machine has until its launcher sets a front end
// (tests, tolvern-scan). No live key ever comes (only typed ones), nothing is shown, and a pause
// only moves the clock on.
#pragma once

#include "platform/front_end.h"

namespace platform {

class NoFrontEnd : public FrontEnd {
 public:
  bool PollKey(KeyStroke&) override { return false; }
  bool WaitKey(KeyStroke&) override { return false; }
  void PassTime(Clock& clock, std::uint32_t ms) override;
};

}  // namespace platform
