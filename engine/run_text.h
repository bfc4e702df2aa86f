// Pieces the formats of runs share: a run's characters (code page 866 bytes of the classes) in
// UTF-8, numbers in a radix, and how many runs a number of characters can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tolvern {

// The UTF-8 of the class members' code page 866 bytes: ASCII as itself, the letters in two
// bytes. (Other bytes never stand in a run.)
std::uint8_t* PutUtf8OfCp866(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count);

// The digits of `value` in base 8, 10 or 16 (lower case), right-aligned in `width` places
// with spaces (wider when it needs more).
std::uint8_t* PutNumber(std::uint8_t* out, std::uint64_t value, unsigned base, unsigned width);

inline std::uint8_t* PutBytes(std::uint8_t* out, const void* bytes, std::size_t count) {
  if (count > 0) std::memcpy(out, bytes, count);
  return out + count;
}

// At most how many runs and pieces of runs a format gets for `count` characters: each run has
// at least `min` members and an outsider before it, and a chunk adds one at each edge.
inline std::size_t MostRuns(std::size_t count, unsigned min) {
  return count / (min + 1) + 2;
}

// The most digits a 64-bit offset takes (in octal), and the space after it.
inline constexpr std::size_t kMostOffsetBytes = 23;

}  // namespace tolvern
