// The front end of a machine nobody sits at: tests, and `tolvern --headless` once its key
// script is used up. No key comes, nothing is shown, and a pause only moves the clock on.
#pragma once

#include "platform/front_end.h"

namespace platform {

class HeadlessFrontEnd : public FrontEnd {
 public:
  bool PollKey(KeyStroke&) override { return false; }
  bool WaitKey(KeyStroke&) override { return false; }
  void PassTime(Clock& clock, std::uint32_t ms) override;
};

}  // namespace platform
