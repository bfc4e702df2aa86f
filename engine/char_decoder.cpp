#include "engine/char_decoder.h"

#include <array>
#include <cstring>

namespace {

// The code page 866 byte of a code point: itself below 0x80, the letters А-Я а-я (U+0410 to
// U+044F), and no class for anything else (Ё and ё among them, as in code page 866's classes).
constexpr std::uint8_t Cp866Of(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  if (cp >= 0x410 && cp < 0x440) return static_cast<std::uint8_t>(0x80 + (cp - 0x410));
  if (cp >= 0x440 && cp < 0x450) return static_cast<std::uint8_t>(0xE0 + (cp - 0x440));
  return kNoClassChar;
}

// The 8-bit encodings' upper halves: where their letters А-Я а-я lie.
using ByteMap = std::array<std::uint8_t, 256>;

constexpr ByteMap AsciiAndNothingElse() {
  ByteMap map{};
  for (unsigned b = 0; b < 256; ++b)
    map[b] = b < 0x80 ? static_cast<std::uint8_t>(b) : kNoClassChar;
  return map;
}

// Letters from `first` on, in Unicode order А..я.
constexpr ByteMap LettersFrom(unsigned first) {
  ByteMap map = AsciiAndNothingElse();
  for (unsigned i = 0; i < 64; ++i) map[first + i] = Cp866Of(0x410 + i);
  return map;
}

// KOI8-R puts the letters in the order of the Latin alphabet's sounds: ю а б ц д ... at
// 0xC0-0xDF, the capitals at 0xE0-0xFF.
constexpr ByteMap Koi8R() {
  constexpr char32_t kLower[32] = {u'ю', u'а', u'б', u'ц', u'д', u'е', u'ф', u'г', u'х', u'и', u'й',
                                   u'к', u'л', u'м', u'н', u'о', u'п', u'я', u'р', u'с', u'т', u'у',
                                   u'ж', u'в', u'ь', u'ы', u'з', u'ш', u'э', u'щ', u'ч', u'ъ'};
  ByteMap map = AsciiAndNothingElse();
  for (unsigned i = 0; i < 32; ++i) {
    map[0xC0 + i] = Cp866Of(kLower[i]);
    map[0xE0 + i] = Cp866Of(kLower[i] - 0x20);
  }
  return map;
}

constexpr ByteMap kCp1251 = LettersFrom(0xC0);
constexpr ByteMap kIso88595 = LettersFrom(0xB0);
constexpr ByteMap kKoi8R = Koi8R();

const ByteMap& MapOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::kCp1251:
      return kCp1251;
    case Encoding::kKoi8R:
      return kKoi8R;
    default:
      return kIso88595;
  }
}

std::size_t DecodeBytes(const ByteMap& map, const std::uint8_t* bytes, std::size_t count,
                        std::uint8_t* chars) {
  for (std::size_t i = 0; i < count; ++i) chars[i] = map[bytes[i]];
  return count;
}

// A UTF-16 code unit's character: a surrogate is none, so a pair is two outsiders, which end a
// run as one would.
inline std::uint8_t Utf16Char(unsigned unit) {
  std::uint8_t c = unit < 0x80 ? static_cast<std::uint8_t>(unit) : kNoClassChar;
  c = unit - 0x410 < 0x30 ? static_cast<std::uint8_t>(unit - 0x410 + 0x80) : c;
  c = unit - 0x440 < 0x10 ? static_cast<std::uint8_t>(unit - 0x440 + 0xE0) : c;
  return c;
}

template <bool kBigEndian>
std::size_t DecodeUtf16(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                        const ChunkContext& context, std::uint8_t* chars, CharOffsets& offsets) {
  // A chunk at an odd offset begins with the second byte of a unit of the chunk before.
  const std::size_t first = offset & 1;
  offsets = {offset + first, 2, nullptr};
  if (count <= first) return 0;
  const std::size_t units = (count - first) / 2;
  const std::uint8_t* p = bytes + first;
  for (std::size_t k = 0; k < units; ++k) {
    const unsigned a = p[2 * k], b = p[2 * k + 1];
    chars[k] = Utf16Char(kBigEndian ? a << 8 | b : b << 8 | a);
  }
  if ((count - first) % 2 == 0 || !context.has_after) return units;
  // The last unit goes on into the next chunk.
  const unsigned a = p[2 * units], b = context.after;
  chars[units] = Utf16Char(kBigEndian ? a << 8 | b : b << 8 | a);
  return units + 1;
}

// The two-byte forms of А-Я а-я: D0 90..BF and D1 80..8F. Every other member is ASCII, which is
// never part of another sequence, and a lead byte is never a continuation, so whether a byte is
// a member's first byte, its second or neither depends only on its neighbours.
inline bool IsLetterPair(unsigned lead, unsigned next) {
  return (lead == 0xD0 && next - 0x90 < 0x30) || (lead == 0xD1 && next - 0x80 < 0x10);
}

inline std::uint8_t LetterOf(unsigned lead, unsigned next) {
  return static_cast<std::uint8_t>(lead == 0xD0 ? next - 0x10 : next + 0x60);
}

// Every byte but a letter's second is a character: the letter's code page 866 byte, itself
// below 0x80, and no class for the rest (lead and continuation bytes of other characters,
// overlong forms, surrogates and values past U+10FFFF each end a run as an outsider).
std::size_t DecodeUtf8(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                       const ChunkContext& context, std::uint8_t* chars, std::uint32_t* table,
                       CharOffsets& offsets) {
  offsets = {offset, 1, table};
  std::size_t n = 0;
  unsigned previous = context.has_before ? context.before : 0;
  std::size_t i = 0;
  while (i < count) {
    // Most text is ASCII: eight bytes at once, each its own character.
    if (i + 8 <= count) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      if ((word & 0x8080808080808080u) == 0) {
        std::memcpy(chars + n, bytes + i, 8);
        for (unsigned k = 0; k < 8; ++k) table[n + k] = static_cast<std::uint32_t>(i + k);
        n += 8;
        i += 8;
        previous = bytes[i - 1];
        continue;
      }
    }
    const unsigned b = bytes[i];
    const unsigned next = i + 1 < count ? bytes[i + 1] : context.has_after ? context.after : 0;
    const bool second = IsLetterPair(previous, b);
    std::uint8_t c = b < 0x80 ? static_cast<std::uint8_t>(b) : kNoClassChar;
    c = IsLetterPair(b, next) ? LetterOf(b, next) : c;
    chars[n] = c;
    table[n] = static_cast<std::uint32_t>(i);
    n += !second;
    previous = b;
    ++i;
  }
  return n;
}

}  // namespace

std::size_t DecodeChunk(Encoding encoding, const std::uint8_t* bytes, std::size_t count,
                        std::uint64_t offset, const ChunkContext& context, std::uint8_t* chars,
                        std::uint32_t* table, CharOffsets& offsets) {
  switch (encoding) {
    case Encoding::kCp866:
      offsets = {offset, 1, nullptr};
      if (count > 0) std::memcpy(chars, bytes, count);
      return count;
    case Encoding::kUtf8:
      return DecodeUtf8(bytes, count, offset, context, chars, table, offsets);
    case Encoding::kUtf16Le:
      return DecodeUtf16<false>(bytes, count, offset, context, chars, offsets);
    case Encoding::kUtf16Be:
      return DecodeUtf16<true>(bytes, count, offset, context, chars, offsets);
    case Encoding::kCp1251:
    case Encoding::kKoi8R:
    case Encoding::kIso88595:
      break;
  }
  offsets = {offset, 1, nullptr};
  return DecodeBytes(MapOf(encoding), bytes, count, chars);
}

bool LastCharIsMember(Encoding encoding, const ClassTable& classes, const std::uint8_t* bytes,
                      std::size_t count, std::uint64_t offset, const ChunkContext& context) {
  std::uint8_t chars[8];
  std::uint32_t table[8];
  CharOffsets offsets;
  if (count > sizeof chars) {
    offset += count - sizeof chars;
    bytes += count - sizeof chars;
    count = sizeof chars;
  }
  // The first byte's own neighbour before does not matter: only the last character is asked.
  ChunkContext near = context;
  near.has_before = false;
  const std::size_t n = DecodeChunk(encoding, bytes, count, offset, near, chars, table, offsets);
  return n > 0 && classes.Contains(chars[n - 1]);
}
