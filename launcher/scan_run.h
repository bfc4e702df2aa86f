// A whole tolvern-scan run on its machine: the sources found and the report checked before
// anything is made, the first source opened before the report is made or emptied, then each
// source scanned in turn into the one output.
#pragma once

#include "launcher/scan_options.h"

namespace platform {
class DosFileSystem;
}

namespace launcher {

// The exit code. Messages go to standard error as they come: a source that cannot be opened
// or read whole is told and the run goes on with the next (exit 1 at the end, as shell tools
// do); a report that cannot be written ends the run.
int RunScan(platform::DosFileSystem& dos, ScanOptions& options);

}  // namespace launcher
