// The character classes of a run: a 256-bit membership table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/encoding.h"
namespace tolvern {

// Byte values (code page 866 characters) of each class bit of ScanSettings::ClassFlags.
struct ClassTable {
  std::array<std::uint64_t, 4> bits{};

  bool Contains(std::uint8_t byte) const { return (bits[byte >> 6] >> (byte & 63)) & 1; }
  void Add(std::uint8_t first, std::uint8_t last) {
    for (unsigned b = first; b <= last; ++b) bits[b >> 6] |= std::uint64_t{1} << (b & 63);
  }
};

// The union of the classes selected in `flags`, added in bit order; other bits are ignored.
ClassTable BuildClassTable(std::int32_t flags);

// The classes of a scan in one encoding: those of `flags` the encoding's characters can be, at
// the bytes its characters are (an 8-bit code page's own; the Unicode forms' as
// engine/decoded_chars.h numbers them). strings' own encodings have no Cyrillic letters (their
// characters are ASCII), and every byte above 0x7F is a character of "8bit".
ClassTable EncodingClassTable(Encoding encoding, std::int32_t flags);

}  // namespace tolvern
