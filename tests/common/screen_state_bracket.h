// A screen-state bracket for a test: PushScreenState when it is made, PopScreenState when it
// goes out of scope, so that a test never writes the pair by hand or leaves one half open.
#pragma once

#include "screen/state_stack.h"

namespace test_support {

class ScreenStateBracket {
 public:
  ScreenStateBracket() { vantrel::PushScreenState(); }
  // The pop may end the program (class 14 on an empty stack), which throws as every library
  // call that ends it does: let that reach the test as it would from a hand-written pop.
  ~ScreenStateBracket() noexcept(false) { vantrel::PopScreenState(); }

  ScreenStateBracket(const ScreenStateBracket&) = delete;
  ScreenStateBracket& operator=(const ScreenStateBracket&) = delete;
};

}  // namespace test_support
