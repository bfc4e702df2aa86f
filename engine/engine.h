// The extraction engine: reads a file or a range of real-mode memory and writes every run of
// bytes from the selected character classes that reaches the minimum length to the report.
// Two jobs use it: the program's run (RunExtraction, here) and the shell's scan of a source
// into an output of its caller's (WriteSourceRuns, engine/text_scan.h).
#pragma once

#include "engine/hex_text.h"
#include "engine/scan_types.h"

namespace tolvern {

// The program's run: creates the report ReportName (emptied if it exists), opens the source
// the settings name, reads all of it and writes its runs, calling the hooks (any of them may
// be null) on the caller's thread. A report that is the source file itself, under whatever
// name, cannot be opened: the run fails before anything is created. Both files are closed on
// every path, also when the program ends from a hook.
ExtractionResult RunExtraction(const ScanSettings& settings, const ExtractionHooks& hooks);

}  // namespace tolvern
