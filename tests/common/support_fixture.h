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
    vantrel::InitMemoryBlocks();
    vantrel::InitErrorRegistry();
    vantrel::SetErrorBox(false);
  }
};

// The library started up to the error registry on the 80x25 text screen, the error box on: a
// failure shows the box and ends the program once Enter is typed (ExitCodeOf tells the code;
// with no key left the machine stops with 3 instead).
class EndingMachine : public SystemTest {
 protected:
  EndingMachine() {
    Boot();
    StartUpTo(vantrel::InitErrorRegistry);
  }
};

}  // namespace test_support
