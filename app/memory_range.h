// The memory range dialog: the first and the last paragraph segment of the source, typed as
// two four-digit hexadecimal numbers.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace tolvern {

// Exactly four upper-case hexadecimal digits with leading zeros: 0x40 gives 0040.
base::Text Hex4(std::uint16_t value);

// Menu action. Enter with first <= last makes the range the source (no file); Esc changes
// nothing. Either way the status line is redrawn.
void MemoryRangeCommand();

}  // namespace tolvern
