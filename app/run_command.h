// The run command: one run of the engine over the application's settings, with a progress
// window and bar while the source is read and the message box when the run cannot start or
// did not read or write everything.
#pragma once

#include "base/text.h"

namespace tolvern {

// The 50-cell bar: `filled` full blocks, then dark shade.
base::Text ProgressBarText(int filled);

// Menu action.
void RunCommand();

}  // namespace tolvern
