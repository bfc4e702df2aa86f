// A chunk of source bytes turned into one byte per character (engine/encoding.h): the
// characters whose first byte lies in the chunk, each with its offset. Whether a byte sequence
// is a character of the classes depends on at most the byte before it and the one after, so a
// chunk is decoded alike wherever the chunks are cut, given the byte before it and the byte
// after it (where the source has them).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/char_offsets.h"
#include "engine/class_table.h"
#include "engine/decode_types.h"
#include "engine/encoding.h"
#include "engine/scan_kernel.h"

namespace tolvern {

// Whether the encoding's characters are its bytes as code page 866 has them (nothing to decode).
inline bool IsCodePage866(Encoding encoding) {
  return encoding == Encoding::kCp866;
}
// Whether decoding marks the characters of two bytes (UTF-8), with WideWords of each.
inline bool MarksWideChars(Encoding encoding) {
  return encoding == Encoding::kUtf8;
}

// The characters of bytes[0, count), the chunk at `offset` in the source, written to `chars`
// (room: count + 16) and, for UTF-8, which of them have two bytes to `wide`; how many there
// are. `offsets` is set to find each one's offset in the source. UTF-16 code units lie at even
// offsets from the source's start. The kernel's decoders do the work.
std::size_t DecodeChunk(const ScanKernel& kernel, Encoding encoding, const std::uint8_t* bytes,
                        std::size_t count, std::uint64_t offset, const ChunkContext& context,
                        std::uint8_t* chars, const WideChars& wide, CharOffsets& offsets);

// Whether the last character whose first byte lies in bytes[0, count) (at `offset`, the bytes
// just before a part of the source begins) is a member of the classes; `context.has_after`,
// `after`: the part's first byte. False when no character begins there.
bool LastCharIsMember(Encoding encoding, const ClassTable& classes, const std::uint8_t* bytes,
                      std::size_t count, std::uint64_t offset, const ChunkContext& context);

}  // namespace tolvern
