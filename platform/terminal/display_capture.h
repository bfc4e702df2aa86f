// What the emulated display shows, as terminal cells: the cells on the display now
// (platform/video/display_snapshot.h) in the colours the adapter gives them.
#pragma once

#include "platform/terminal/terminal_frame.h"
#include "platform/video/display_snapshot.h"

namespace platform {

// Each cell's code, its two colours and lines by DisplaySnapshot::Look. Mode 12h with its
// cells unknown shows blank black cells.
void CaptureDisplay(const DisplaySnapshot& display, TerminalFrame& frame);

}  // namespace platform
