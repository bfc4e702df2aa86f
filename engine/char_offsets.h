// Where the characters of a scanned chunk lie in the source: the offset of each one's first
// byte. Code page 866 and the other 8-bit encodings have one byte per character, UTF-16 two;
// UTF-8 keeps a table, since its characters have 1 to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct CharOffsets {
  std::uint64_t base = 0;  // the first character's offset, with `step`; else that of the table
  unsigned step = 1;
  const std::uint32_t* table = nullptr;  // of each character from `base`, when not evenly spaced

  std::uint64_t At(std::size_t i) const {
    return table != nullptr ? base + table[i] : base + std::uint64_t{step} * i;
  }
};
