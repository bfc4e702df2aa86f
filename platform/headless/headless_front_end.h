// The front end of `tolvern --headless`: nobody sits at the machine, so no live key comes and a
// pause only moves the clock on; once BreakOnInterrupt() has taken SIGINT over, the signal is the
// run's Ctrl-Break (platform/headless/interrupt_break.h).
#pragma once

#include "platform/no_front_end.h"

namespace platform {

class Machine;

class HeadlessFrontEnd : public NoFrontEnd {
 public:
  explicit HeadlessFrontEnd(Machine& machine) : machine_(machine) {}

  bool PollKey(KeyStroke& key) override { return TakeBreak(key); }
  bool WaitKey(KeyStroke& key) override { return TakeBreak(key); }
  void Idle() override;

 private:
  // A SIGINT since the last look, as the Ctrl-Break key.
  static bool TakeBreak(KeyStroke& key);

  Machine& machine_;
};

}  // namespace platform
