// A fresh machine made current, and the library's unit initialisers run on it in start-up
// order up to the error registry (the units every screen test stands on).
#pragma once

#include <memory>
#include <optional>

#include "platform/machine.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"

namespace test_support {

// Replaces `machine` (and the scope that makes it current) by a new one with a virtual clock.
inline void BootMachine(platform::MachineConfig config, std::unique_ptr<platform::Machine>& machine,
                        std::optional<platform::MachineScope>& scope) {
  scope.reset();
  machine.reset();
  config.virtual_clock = true;
  machine = std::make_unique<platform::Machine>(config);
  scope.emplace(*machine);
}

inline void StartLibrary() {
  ScreenApi.Underline = false;
  ScreenApi.Overline = false;
  InitMemoryBlocks();
  InitStateStack();
  InitScreenApi();
  InitErrorRegistry();
}

}  // namespace test_support
