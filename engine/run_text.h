// Pieces the formats of runs share: numbers in a radix, bytes, and how many runs a number of
// characters can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tolvern {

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
