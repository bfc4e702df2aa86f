// The emulated PC of a tolvern run, as its host options describe it.
#pragma once

#include <string>

#include "launcher/tolvern_options.h"
#include "platform/machine.h"

namespace launcher {

// Fills `config` for the options: drives, adapter, heap, the memory image (false when it
// cannot be read, with the message), the clock (virtual headless), and the host policy of a
// program no key may be left waiting in. The program's font and its cells of mode 12h are the
// caller's to give: they are the library's.
bool ConfigureTolvernMachine(const TolvernOptions& options, bool headless,
                             platform::MachineConfig& config, std::string& error);

}  // namespace launcher
