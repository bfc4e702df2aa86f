// The bytes that bring a terminal from one frame to the next: only the cells that changed,
// SGR only where the attributes change, the cursor moved only where the next change is not
// where the last one left it. The frame is centred in a larger terminal.
//
// Every cell goes through the one Unicode table of the screen (screen_charset.h); whatever
// would reach the terminal as a control code is shown as '?', so no byte of screen content is
// ever obeyed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/color_mode.h"
#include "platform/terminal/terminal_frame.h"

namespace platform {

// Whether the terminal has room for the frame.
bool FrameFits(const TerminalFrame& frame, TerminalSize size);

// From `previous` (what the terminal shows, drawn by this function at the same size) to
// `next`. With no previous frame, or one of other dimensions, the terminal is cleared and
// every cell drawn. `next` must fit (FrameFits).
std::string RenderFrameUpdate(const TerminalFrame* previous, const TerminalFrame& next,
                              TerminalSize size, ColorMode mode);

// The whole terminal cleared, saying that it is smaller than the frame needs.
std::string RenderTooSmallMessage(TerminalSize size, int needed_columns, int needed_rows);

// The UTF-8 form of a cell's character code, one column wide and never a control code.
void AppendCellGlyph(std::string& out, std::uint8_t code);

}  // namespace platform
