// The library's support units on a machine of the test's own: memory blocks and the error
// registry started, the error box off so that failures are recorded and the calls return.
#pragma once

#include <cstdint>

#include "support/strings.h"
#include "tests/common/system_test.h"

namespace test_support {

class QuietMachine : public SystemTest {
 protected:
  explicit QuietMachine(std::uint32_t heap_bytes = 512 * 1024) {
    platform::MachineConfig config;
    config.heap_bytes = heap_bytes;
    Boot(config);
    InitMemoryBlocks();
    InitErrorRegistry();
    SetErrorBox(false);
  }
};

// The same with the error box on: a failure ends the program (ExitCodeOf tells the code).
class EndingMachine : public QuietMachine {
 protected:
  EndingMachine() { SetErrorBox(true); }
};

}  // namespace test_support
