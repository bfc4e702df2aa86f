// Where the characters of a scanned chunk lie in the source: the offset of each one's first
// byte. Code page 866 and the other 8-bit encodings have one byte per character, UTF-16 two;
// in UTF-8 (as the engine decodes it, engine/char_decoder.h) a character is one byte or, for
// the letters, two, and bit masks tell which.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace tolvern {

struct CharOffsets {
  std::uint64_t base = 0;  // the first character's offset
  unsigned step = 1;       // bytes per character, without `wide`
  // Bit i % 64 of wide[i / 64]: character i has two bytes; wide_before[k]: how many of the
  // characters before character 64 k have.
  const std::uint64_t* wide = nullptr;
  const std::uint32_t* wide_before = nullptr;

  std::uint64_t At(std::size_t i) const {
    if (wide == nullptr) return base + std::uint64_t{step} * i;
    const std::uint64_t below = (std::uint64_t{1} << (i % 64)) - 1;
    return base + i + wide_before[i / 64] +
           static_cast<unsigned>(std::popcount(wide[i / 64] & below));
  }
};

}  // namespace tolvern
