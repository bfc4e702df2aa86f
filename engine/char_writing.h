// How a lane's characters are written out. A lane's characters are bytes: code page 866 ones
// (what the Unicode forms' decoders give), or the source's own bytes (the 8-bit code pages,
// which are read without decoding, each looking its bytes up in classes of its own, and
// strings' encodings). Each of the 256 is written as one to three bytes: in UTF-8, or in code
// page 866 (the report, lines in cp866), or as it is.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/encoding.h"

namespace tolvern {

struct CharWriting {
  std::array<std::uint32_t, 256> bytes{};  // the first byte in the lowest eight bits
  std::array<std::uint8_t, 256> length{};
  bool identity = false;  // every byte as itself
  bool single = false;    // every byte as one byte
};

// The lane's characters in UTF-8: strings' encodings' as they are; a byte that is no member's
// as '?' (no run holds one).
const CharWriting& Utf8Writing(Encoding encoding);
// The lane's characters in code page 866, a byte each: strings' encodings' as they are.
const CharWriting& Cp866Writing(Encoding encoding);

// The characters bytes[0, count) as `writing` has them, at `out` (room: 3 * count + 4).
// Inline: the merge calls it once a run, and most runs are short.
inline std::uint8_t* PutChars(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                              const CharWriting& writing) {
  if (writing.identity) {
    if (count > 0) std::memcpy(out, bytes, count);
    return out + count;
  }
  // Its bytes written whatever their length, the cursor moved by it: no branch on it.
  const auto put = [&](std::uint8_t b) {
    const std::uint32_t w = writing.bytes[b];
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &w, 4);
    } else {
      out[0] = static_cast<std::uint8_t>(w);
      out[1] = static_cast<std::uint8_t>(w >> 8);
      out[2] = static_cast<std::uint8_t>(w >> 16);
    }
    out += writing.length[b];
  };
  std::size_t i = 0;
  // Eight at a time: ASCII, the same in every writing, as it is; else each by its table.
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if ((word & 0x8080808080808080u) == 0) {
      std::memcpy(out, &word, 8);
      out += 8;
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) put(bytes[i + k]);
  }
  for (; i < count; ++i) put(bytes[i]);
  return out;
}
// The same over bytes whose writing is a byte each, in place.
void WriteCharsInPlace(std::uint8_t* bytes, std::size_t count, const CharWriting& writing);

}  // namespace tolvern
