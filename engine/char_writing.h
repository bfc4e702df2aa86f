// How a lane's characters are written out. A lane's characters are bytes: code page 866 ones
// (what the Unicode forms' decoders give), or the source's own bytes (the 8-bit code pages,
// which are read without decoding, each looking its bytes up in classes of its own, and
// strings' encodings). Each of the 256 is written as one to three bytes: in UTF-8, or in code
// page 866 (the report, lines in cp866), or as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
std::uint8_t* PutChars(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                       const CharWriting& writing);
// The same over bytes whose writing is a byte each, in place.
void WriteCharsInPlace(std::uint8_t* bytes, std::size_t count, const CharWriting& writing);

}  // namespace tolvern
