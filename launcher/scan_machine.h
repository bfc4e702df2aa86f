// The emulated PC a tolvern-scan run needs: nobody at it, standard output as its console, and
// the host's habits of shell tools for pipes and shared reports.
#pragma once

#include <optional>

#include "launcher/scan_options.h"
#include "launcher/scan_stop.h"
#include "platform/machine.h"

namespace launcher {

// Fills `config` for the options; loads the memory image, refusing one that cannot be read.
std::optional<ScanStop> ConfigureScanMachine(const ScanOptions& options,
                                             platform::MachineConfig& config);

}  // namespace launcher
