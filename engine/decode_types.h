// What decoding a chunk of the source into one byte per character works with: the byte a
// character outside the classes becomes, the bytes around a chunk, an 8-bit code page's map,
// and the marks of UTF-8's two-byte characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvern {

// The byte a character outside the classes becomes: a member of none.
inline constexpr std::uint8_t kNoClassChar = 0xFF;

struct ChunkContext {
  bool has_before = false;  // the byte before the chunk, when the chunk is not the source's start
  std::uint8_t before = 0;
  bool has_after = false;  // the byte after the chunk, when the source goes on
  std::uint8_t after = 0;
};

// An 8-bit code page: the character byte of each source byte.
using ByteMap = std::array<std::uint8_t, 256>;

// Decoding marks the characters of two bytes (UTF-8): a chunk of `count` bytes has
// WideWords(count) of each.
constexpr std::size_t WideWords(std::size_t count) {
  return count / 64 + 2;
}
struct WideChars {
  std::uint64_t* masks = nullptr;
  std::uint32_t* before = nullptr;
};

}  // namespace tolvern
