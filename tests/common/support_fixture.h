// The library's support units on a machine of the test's own: memory blocks and the error
// registry started, the error box off so that failures are recorded and the calls return.
#pragma once

#include <cstdint>

#include "support/memory_blocks.h"
#include "support/strings.h"
#include "tests/common/units_test.h"

namespace test_support {

class QuietMachine : public SupportTest {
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

}  // namespace test_support
