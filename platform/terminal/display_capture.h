// What the emulated display shows, as terminal cells: in mode 12h the cells the VGA driver
// reports (the machine itself sees only pixels), in text modes the text memory with the
// adapter's reading of the attribute byte.
#pragma once

#include "platform/terminal/terminal_frame.h"
#include "platform/video/screen_dump.h"

namespace platform {

class Video;

// Colour text: foreground the low nibble, background bits 4-6 (bit 7 is blink, shown steady).
// Monochrome: 00h, 08h, 80h, 88h black; x70h reverse; otherwise light grey on black, white
// with bit 3, underlined when the low three bits are 001b. Mode 12h: both nibbles are
// colours. Without a cell source mode 12h shows blank black cells.
void CaptureDisplay(const Video& video, const DumpCellSource& graphics_cells, TerminalFrame& frame);

}  // namespace platform
