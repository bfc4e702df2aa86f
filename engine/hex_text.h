// Hex text: a number as upper-case hexadecimal digits without leading zeros, prefix or suffix,
// as the report's header and the status line write segment numbers.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace tolvern {

// Upper-case hexadecimal digits without leading zeros; 0 gives "0".
base::Text HexText(std::int32_t value);

}  // namespace tolvern
