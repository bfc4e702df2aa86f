// The engine's hooks of a tolvern-scan run: the progress, when it is shown.
#pragma once

#include "engine/engine.h"
#include "launcher/scan_progress.h"

namespace launcher {

// Hooks that draw `progress`, which must outlive the run; none for null (no progress is shown).
// A failure to start is told from the run's result, not from its hook.
tolvern::ExtractionHooks ProgressHooks(ScanProgress* progress);

}  // namespace launcher
