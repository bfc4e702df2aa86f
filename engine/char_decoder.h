// A chunk of source bytes turned into one byte per character (engine/encoding.h): the
// characters whose first byte lies in the chunk, each with its offset. Whether a byte sequence
// is a character of the classes depends on at most kMostContextBytes bytes before it and after
// it, so a chunk is decoded alike wherever the chunks are cut, given the bytes around it (where
// the source has them).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/char_offsets.h"
#include "engine/class_table.h"
#include "engine/decode_types.h"
#include "engine/encoding.h"
#include "engine/scan_kernel.h"
#include "engine/scan_tables.h"

namespace tolvern {

// Whether decoding marks long characters (UTF-8's members beyond ASCII, strings' units), with
// WideWords of each; and whether it marks the wider ones too (UTF-8's of three bytes).
inline bool MarksWideChars(Encoding encoding) {
  return encoding == Encoding::kUtf8 || encoding == Encoding::kAscii16Le ||
         encoding == Encoding::kAscii16Be || encoding == Encoding::kAscii32Le ||
         encoding == Encoding::kAscii32Be;
}
inline bool MarksWiderChars(Encoding encoding) {
  return encoding == Encoding::kUtf8;
}
// How many bytes around a chunk decoding needs (engine/decode_types.h): 0 to 3.
unsigned ContextBytes(Encoding encoding);

// The characters of bytes[0, count), the chunk at `offset` in the source, written to `chars`
// (room: count + 16) and, for the long ones, marked in `wide` (its `wider` too, where
// MarksWiderChars); how many there are. `bytes`
// holds the context's bytes around the chunk as `context` says. `offsets` is set to find each
// one's offset in the source. UTF-16 and UTF-32 units lie at offsets that are multiples of
// their size from the source's start; strings' units wherever a character's unit is. `classes`
// are the encoding's (EncodingClassTable): strings' units are characters only when the byte
// they hold is one, and the Unicode forms' extended letters are decoded to their bytes only
// when the classes hold them (else they are outsiders like any other character). The kernel's
// decoders do the work where they have vector code.
std::size_t DecodeChunk(const ScanKernel& kernel, Encoding encoding, const ClassTable& classes,
                        const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                        const ChunkContext& context, std::uint8_t* chars, const WideChars& wide,
                        CharOffsets& offsets);

// --encoding auto's UTF-16 (units at even offsets): a unit whose byte of `byte_members` (the
// byte lane's members) touches another such byte outside the unit is made no character, so that
// the byte belongs to the run of bytes it touches and no byte stands in two runs. `chars` are
// the `units` characters DecodeChunk gave the chunk (bytes[0, count), at `offset`, `context`
// around it: one byte before and two after are looked at; kScanSlack readable behind them).
void SetUnitsApart(const ScanKernel& kernel, const ScanTables& byte_members, bool big_endian,
                   const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                   const ChunkContext& context, std::uint8_t* chars, std::size_t units);
// The context that needs.
inline constexpr unsigned kUnitsApartContext = 2;

// --encoding auto's byte lane with a minimum of 1, where a byte alone is a run: a byte that is a
// UTF-16 character's, of the UTF-16 lanes (each byte order with its classes, kept apart as
// SetUnitsApart keeps them), is that character's and no character of the byte lane.
struct UnitsFirst {
  const ScanTables* byte_members = nullptr;
  ClassTable little_endian;
  ClassTable big_endian;
};
// The byte lane's characters of bytes[0, count) (at `offset`, `context` around them), written
// to `chars` (room: count).
void DecodeUnitsFirst(const ScanKernel& kernel, const UnitsFirst& units, const std::uint8_t* bytes,
                      std::size_t count, std::uint64_t offset, const ChunkContext& context,
                      std::uint8_t* chars);

// Whether the last character whose first byte lies in bytes[0, count) (at `offset`, the bytes
// just before a part of the source begins) is a member of the classes; `bytes` holds
// `after` bytes of the part's start behind them. False when no character begins there.
// `apart_from`, when not null, is SetUnitsApart's byte members; `units_first`, when not null,
// DecodeUnitsFirst's units.
bool LastCharIsMember(Encoding encoding, const ClassTable& classes, const std::uint8_t* bytes,
                      std::size_t count, std::uint64_t offset, unsigned after,
                      const ScanTables* apart_from = nullptr,
                      const UnitsFirst* units_first = nullptr);

}  // namespace tolvern
