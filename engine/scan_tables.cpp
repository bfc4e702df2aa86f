/*
 * Builds the lookup forms of one class set (flags, nibble bitmaps, ranges) and the mask shifts for
 * one minimum length, all in the constructors.
 */
#include "engine/scan_tables.h"

#include <algorithm>

namespace tolvern {

ScanTables::ScanTables(const ClassTable& classes) : table(classes) {
  for (unsigned b = 0; b < 256; ++b) {
    if (!table.Contains(static_cast<std::uint8_t>(b))) continue;
    flags[b] = 0x80;
    const unsigned high = b >> 4;
    auto& nibbles = high < 8 ? nibble_low : nibble_high;
    // Byte 0xC5 has high nibble 12, so it sets bit 4 of nibble_high[5].
    nibbles[b & 15] = static_cast<std::uint8_t>(nibbles[b & 15] | (1u << (high & 7)));
  }
  unsigned b = 0;
  while (b < 256) {
    if (!table.Contains(static_cast<std::uint8_t>(b))) {
      ++b;
      continue;
    }
    const unsigned start = b;
    while (b < 256 && table.Contains(static_cast<std::uint8_t>(b))) ++b;
    first[ranges] = static_cast<std::uint8_t>(start);
    // Length minus one, so a range of all 256 bytes still fits, as 255.
    span[ranges] = static_cast<std::uint8_t>(b - 1 - start);
    ++ranges;
  }
}

RunShape::RunShape(unsigned min_length) : min(min_length) {
  in_word = min_length <= 62;
  unsigned need = min_length > 0 ? min_length - 1 : 0;
  unsigned have = 1;
  for (unsigned& shift : shifts) {
    // Min 5 needs 4: shifts 1, 2, then the remaining 1, and steps ends at 3.
    shift = std::min(have, need);
    have += shift;
    need -= shift;
    steps += shift > 0;
  }
}

}  // namespace tolvern
