#include "engine/char_decoder.h"

#include <bit>
#include <cstring>
#include <vector>

#include "engine/decoded_chars.h"

namespace tolvern {

namespace {

// Whether the classes hold the extended letters, which kClassExtended holds all at once.
bool HoldsExtendedLetters(const ClassTable& classes) {
  return classes.Contains(kNumeroByte);
}

// UTF-32 units at offsets that are multiples of 4 from the source's start.
std::size_t DecodeUtf32(bool big_endian, const std::uint8_t* bytes, std::size_t count,
                        std::uint64_t offset, const ChunkContext& context, bool extended,
                        std::uint8_t* chars, CharOffsets& offsets) {
  // A chunk at an offset that is no multiple of 4 begins inside a unit of the chunk before.
  const std::size_t first = (4 - offset % 4) % 4;
  offsets = {offset + first, 4, nullptr, nullptr};
  if (count <= first) return 0;
  // The last unit may go on into the context after the chunk.
  const std::size_t readable = count + context.after;
  std::size_t n = 0;
  for (std::size_t i = first; i < count && i + 4 <= readable; i += 4) {
    const std::uint8_t* p = bytes + i;
    const std::uint32_t unit = big_endian
                                   ? std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]
                                   : std::uint32_t{p[3]} << 24 | p[2] << 16 | p[1] << 8 | p[0];
    chars[n++] = DecodedByteOf(unit, extended);
  }
  return n;
}

// strings' units of `width` bytes holding ASCII, found wherever they are: at each byte, a unit
// whose other bytes are 0 and whose character byte is one of the classes is a character of
// `width` bytes, and the search goes on behind it; any other byte is no character, one byte
// long. Two such units never overlap (a unit's zero bytes begin no character), so every one
// is found, whatever byte the search started at, but for a unit that began before the chunk,
// whose bytes in the chunk are passed over.
class UnitWalk {
 public:
  UnitWalk(unsigned width, bool big_endian, const ClassTable& classes, const std::uint8_t* bytes,
           std::size_t count, const ChunkContext& context)
      : width_(width),
        big_endian_(big_endian),
        classes_(classes),
        bytes_(bytes),
        count_(count),
        context_(context) {}

  std::size_t Decode(std::uint64_t offset, std::uint8_t* chars, const WideChars& wide,
                     CharOffsets& offsets) {
    const std::size_t words = WideWords(count_);
    for (std::size_t k = 0; k < words; ++k) wide.masks[k] = 0;
    // A unit that began before the chunk covers its first bytes.
    std::size_t at = 0;
    for (unsigned back = 1; back < width_ && back <= context_.before; ++back)
      if (IsCharacterAt(-static_cast<std::ptrdiff_t>(back))) at = width_ - back;
    offsets = {offset + at, 1, wide.masks, wide.before, width_ - 1};
    std::size_t n = 0;
    while (at < count_) {
      if (IsCharacterAt(static_cast<std::ptrdiff_t>(at))) {
        chars[n] = CharByteAt(static_cast<std::ptrdiff_t>(at));
        wide.masks[n / 64] |= std::uint64_t{1} << (n % 64);
        at += width_;
      } else {
        chars[n] = kNoClassChar;
        at += 1;
      }
      ++n;
    }
    std::uint32_t before = 0;
    for (std::size_t k = 0; k < words; ++k) {
      wide.before[k] = before;
      before += static_cast<std::uint32_t>(std::popcount(wide.masks[k]));
    }
    return n;
  }

 private:
  std::uint8_t CharByteAt(std::ptrdiff_t at) const {
    return bytes_[at + (big_endian_ ? width_ - 1 : 0)];
  }
  bool IsCharacterAt(std::ptrdiff_t at) const {
    // A unit cut short by the source's end is none.
    if (at + static_cast<std::ptrdiff_t>(width_) >
        static_cast<std::ptrdiff_t>(count_ + context_.after))
      return false;
    const std::ptrdiff_t char_byte = big_endian_ ? width_ - 1 : 0;
    for (std::ptrdiff_t k = 0; k < static_cast<std::ptrdiff_t>(width_); ++k)
      if (k != char_byte && bytes_[at + k] != 0) return false;
    // The encoding's classes hold no byte above 0x7F (EncodingClassTable).
    return classes_.Contains(bytes_[at + char_byte]);
  }

  const unsigned width_;
  const bool big_endian_;
  const ClassTable& classes_;
  const std::uint8_t* bytes_;
  const std::size_t count_;
  const ChunkContext& context_;
};

}  // namespace

unsigned ContextBytes(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:  // № has three bytes
      return 2;
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
    case Encoding::kAscii16Le:
    case Encoding::kAscii16Be:
      return 1;
    case Encoding::kUtf32Le:
    case Encoding::kUtf32Be:
    case Encoding::kAscii32Le:
    case Encoding::kAscii32Be:
      return 3;
    default:
      return 0;
  }
}

std::size_t DecodeChunk(const ScanKernel& kernel, Encoding encoding, const ClassTable& classes,
                        const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                        const ChunkContext& context, std::uint8_t* chars, const WideChars& wide,
                        CharOffsets& offsets) {
  const bool extended = HoldsExtendedLetters(classes);
  switch (encoding) {
    case Encoding::kUtf8:
      return kernel.decode_utf8(bytes, count, offset, context, extended, chars, wide, offsets);
    case Encoding::kUtf16Le:
      return kernel.decode_utf16le(bytes, count, offset, context, extended, chars, offsets);
    case Encoding::kUtf16Be:
      return kernel.decode_utf16be(bytes, count, offset, context, extended, chars, offsets);
    case Encoding::kUtf32Le:
    case Encoding::kUtf32Be:
      return DecodeUtf32(encoding == Encoding::kUtf32Be, bytes, count, offset, context, extended,
                         chars, offsets);
    case Encoding::kAscii16Le:
    case Encoding::kAscii16Be:
    case Encoding::kAscii32Le:
    case Encoding::kAscii32Be: {
      const unsigned width =
          encoding == Encoding::kAscii16Le || encoding == Encoding::kAscii16Be ? 2 : 4;
      const bool big_endian = encoding == Encoding::kAscii16Be || encoding == Encoding::kAscii32Be;
      return UnitWalk(width, big_endian, classes, bytes, count, context)
          .Decode(offset, chars, wide, offsets);
    }
    default:
      break;
  }
  offsets = {offset, 1, nullptr, nullptr};
  if (count > 0) std::memcpy(chars, bytes, count);  // its bytes are its characters
  return count;
}

namespace {

// The bytes that can be a UTF-16 unit's high byte among the classes' characters: 0x00 (ASCII),
// 0x04 (the Cyrillic letters) and 0x21 (№), a few more for a quick first look.
const ScanTables& UnitHighBytes() {
  static const ScanTables tables = [] {
    ClassTable t;
    t.Add(0x00, 0x00);
    t.Add(0x04, 0x04);
    t.Add(0x21, 0x21);
    return ScanTables(t);
  }();
  return tables;
}

}  // namespace

void SetUnitsApart(const ScanKernel& kernel, const ScanTables& byte_members, bool big_endian,
                   const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                   const ChunkContext& context, std::uint8_t* chars, std::size_t units) {
  const std::size_t readable = count + context.after;
  const std::size_t words = (readable + 63) / 64;
  thread_local std::vector<std::uint64_t> members, highs;
  members.resize(words + 1);
  highs.resize(words + 1);
  kernel.classify(byte_members, bytes, words, members.data());
  kernel.classify(UnitHighBytes(), bytes, words, highs.data());
  // Nothing behind what can be read.
  if (readable % 64 != 0) {
    members[words - 1] &= (std::uint64_t{1} << (readable % 64)) - 1;
    highs[words - 1] &= (std::uint64_t{1} << (readable % 64)) - 1;
  }
  members[words] = highs[words] = 0;
  const bool member_before = context.before > 0 && byte_members.table.Contains(bytes[-1]);
  // Units begin at the chunk's even offsets: bit i of a word stands for byte 64 k + i.
  const std::size_t first = offset & 1;
  const std::uint64_t starts = first == 0 ? 0x5555555555555555u : 0xAAAAAAAAAAAAAAAAu;
  for (std::size_t k = 0; k < words; ++k) {
    const std::uint64_t m = members[k], next = members[k + 1];
    const std::uint64_t before = k == 0 ? (member_before ? 1 : 0) : members[k - 1] >> 63;
    // A member with a member before it; a member with a member after it.
    const std::uint64_t with_before = m & (m << 1 | before);
    const std::uint64_t with_after = m & (m >> 1 | next << 63);
    // The unit at i: its first byte touches the byte before, or its second the one after.
    const std::uint64_t touching = with_before | with_after >> 1 | (next & (next >> 1) & 1) << 63;
    // Its high byte may make it a character: the second byte little-endian, the first big.
    const std::uint64_t high = big_endian ? highs[k] : highs[k] >> 1 | highs[k + 1] << 63;
    for (std::uint64_t hits = touching & high & starts; hits != 0; hits &= hits - 1) {
      const std::size_t i = 64 * k + static_cast<std::size_t>(std::countr_zero(hits));
      const std::size_t unit = (i - first) / 2;
      if (unit < units) chars[unit] = kNoClassChar;
    }
  }
}

void DecodeUnitsFirst(const ScanKernel& kernel, const UnitsFirst& units, const std::uint8_t* bytes,
                      std::size_t count, std::uint64_t offset, const ChunkContext& context,
                      std::uint8_t* chars) {
  if (count > 0) std::memcpy(chars, bytes, count);
  // A chunk at an odd offset begins with a unit's second byte: the units are read from the
  // byte before it.
  const std::size_t back = (offset & 1) != 0 && context.before > 0 ? 1 : 0;
  const std::uint8_t* const from = bytes - back;
  const std::size_t from_count = count + back;
  const ChunkContext from_context{context.before - static_cast<unsigned>(back), context.after};
  thread_local std::vector<std::uint8_t> unit_chars;
  unit_chars.resize(from_count / 2 + 16);
  for (const bool big_endian : {false, true}) {
    const ClassTable& classes = big_endian ? units.big_endian : units.little_endian;
    const bool extended = HoldsExtendedLetters(classes);
    CharOffsets offsets;
    const std::size_t n = big_endian
                              ? kernel.decode_utf16be(from, from_count, offset - back, from_context,
                                                      extended, unit_chars.data(), offsets)
                              : kernel.decode_utf16le(from, from_count, offset - back, from_context,
                                                      extended, unit_chars.data(), offsets);
    SetUnitsApart(kernel, *units.byte_members, big_endian, from, from_count, offset - back,
                  from_context, unit_chars.data(), n);
    const std::size_t first = (offset - back) & 1;
    for (std::size_t k = 0; k < n; ++k) {
      if (!classes.Contains(unit_chars[k])) continue;
      // Its byte that the byte lane would read: no other byte of a character is one.
      for (std::size_t i = first + 2 * k; i < first + 2 * k + 2; ++i)
        if (i >= back && i - back < count && units.byte_members->table.Contains(from[i]))
          chars[i - back] = 0;
    }
  }
}

bool LastCharIsMember(Encoding encoding, const ClassTable& classes, const std::uint8_t* bytes,
                      std::size_t count, std::uint64_t offset, unsigned after,
                      const ScanTables* apart_from, const UnitsFirst* units_first) {
  // The last few bytes are enough (a character has at most four); DecodeChunk's room is 16
  // more.
  constexpr std::size_t kNear = 8;
  std::uint8_t chars[kNear + 16];
  std::uint64_t masks[WideWords(kNear)], wider[WideWords(kNear)];
  std::uint32_t before[WideWords(kNear)], wider_before[WideWords(kNear)];
  CharOffsets offsets;
  if (count > kNear) {
    offset += count - kNear;
    bytes += count - kNear;
    count = kNear;
  }
  if (units_first != nullptr) {
    // The window's bytes with room behind them for the kernels, the part's first ones too.
    std::uint8_t window[kNear + kMostContextBytes + kScanSlack] = {};
    std::memcpy(window, bytes, count + after);
    DecodeUnitsFirst(BytesKernel(), *units_first, window, count, offset, {0, after}, chars);
    return count > 0 && classes.Contains(chars[count - 1]);
  }
  // The first byte's own neighbours before do not matter: only the last character is asked.
  const std::size_t n =
      DecodeChunk(BytesKernel(), encoding, classes, bytes, count, offset, {0, after}, chars,
                  {masks, before, wider, wider_before}, offsets);
  if (apart_from != nullptr) {
    // The window's bytes with room behind them for the kernel's words.
    std::uint8_t window[kNear + kMostContextBytes + kScanSlack] = {};
    std::memcpy(window, bytes, count + after);
    SetUnitsApart(BytesKernel(), *apart_from, encoding == Encoding::kUtf16Be, window, count, offset,
                  {0, after}, chars, n);
  }
  return n > 0 && classes.Contains(chars[n - 1]);
}

}  // namespace tolvern
