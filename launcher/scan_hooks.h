// What the engine's hooks tell a tolvern-scan run: the progress, when it is shown, and the
// text of a failure for the explanation.
#pragma once

#include <string>

#include "engine/engine.h"
#include "launcher/scan_progress.h"

namespace launcher {

struct RunWatch {
  ScanProgress* progress = nullptr;  // null: no progress is shown
  std::string failure;               // OnFailure's text, in UTF-8
};

// Hooks that report to `watch`, which must outlive the run.
ExtractionHooks WatchHooks(RunWatch& watch);

}  // namespace launcher
