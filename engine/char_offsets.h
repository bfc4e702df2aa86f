// Where the characters of a scanned chunk lie in the source: the offset of each one's first
// byte. The 8-bit encodings have one byte per character, UTF-16 two and UTF-32 four; in UTF-8
// (as the engine decodes it, engine/char_decoder.h) a character is one byte or, for the
// members beyond ASCII, two or three, and among strings' 16- and 32-bit units a byte that is no
// unit of a character is one, a unit two or four: bit masks tell which characters are the long
// ones.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace tolvern {

struct CharOffsets {
  std::uint64_t base = 0;  // the first character's offset
  unsigned step = 1;       // bytes per character, without `wide`
  // Bit i % 64 of wide[i / 64]: character i is a long one, `wide_extra` bytes longer than the
  // others; wide_before[k]: how many of the characters before character 64 k are.
  const std::uint64_t* wide = nullptr;
  const std::uint32_t* wide_before = nullptr;
  unsigned wide_extra = 1;
  // The same for the long ones a byte longer again (UTF-8's of three bytes), or null.
  const std::uint64_t* wider = nullptr;
  const std::uint32_t* wider_before = nullptr;

  std::uint64_t At(std::size_t i) const {
    if (wide == nullptr) return base + std::uint64_t{step} * i;
    const std::uint64_t below = (std::uint64_t{1} << (i % 64)) - 1;
    std::uint64_t at =
        base + i +
        std::uint64_t{wide_extra} *
            (wide_before[i / 64] + static_cast<unsigned>(std::popcount(wide[i / 64] & below)));
    if (wider != nullptr)
      at += wider_before[i / 64] + static_cast<unsigned>(std::popcount(wider[i / 64] & below));
    return at;
  }
};

}  // namespace tolvern
