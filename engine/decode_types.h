// What decoding a chunk of the source into one byte per character works with: the byte a
// character outside the classes becomes, the bytes around a chunk, and the marks of characters
// longer than the shortest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvern {

// The byte a character outside the classes becomes: a member of none.
inline constexpr std::uint8_t kNoClassChar = 0xFF;

// Whether a byte begins a character, and which, depends on at most this many bytes before it
// and after it (a 32-bit unit's).
inline constexpr unsigned kMostContextBytes = 3;

// How many of the bytes just before a chunk, and just after it, its buffer holds (at most
// kMostContextBytes each): fewer before at the source's start, fewer after at its end. They
// lie in the buffer where they lie in the source, bytes[-1] the byte before the chunk's first,
// bytes[count] the byte after its last.
struct ChunkContext {
  unsigned before = 0;
  unsigned after = 0;
};

// Decoding marks the characters longer than the shortest (UTF-8's members of two and three
// bytes, the units strings finds among single bytes), and UTF-8's of three bytes again in
// `wider`: a chunk of `count` bytes has WideWords(count) of each.
constexpr std::size_t WideWords(std::size_t count) {
  return count / 64 + 2;
}
struct WideChars {
  std::uint64_t* masks = nullptr;
  std::uint32_t* before = nullptr;
  std::uint64_t* wider = nullptr;  // UTF-8's only
  std::uint32_t* wider_before = nullptr;
};

}  // namespace tolvern
