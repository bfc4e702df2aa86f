#include "engine/char_decoder.h"

#include <cstring>

namespace tolvern {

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

}  // namespace

std::size_t DecodeChunk(const ScanKernel& kernel, Encoding encoding, const std::uint8_t* bytes,
                        std::size_t count, std::uint64_t offset, const ChunkContext& context,
                        std::uint8_t* chars, const WideChars& wide, CharOffsets& offsets) {
  switch (encoding) {
    case Encoding::kCp866:
      offsets = {offset, 1, nullptr, nullptr};
      if (count > 0) std::memcpy(chars, bytes, count);
      return count;
    case Encoding::kUtf8:
      return kernel.decode_utf8(bytes, count, offset, context, chars, wide, offsets);
    case Encoding::kUtf16Le:
      return kernel.decode_utf16le(bytes, count, offset, context, chars, offsets);
    case Encoding::kUtf16Be:
      return kernel.decode_utf16be(bytes, count, offset, context, chars, offsets);
    case Encoding::kCp1251:
    case Encoding::kKoi8R:
    case Encoding::kIso88595:
      break;
  }
  offsets = {offset, 1, nullptr, nullptr};
  return kernel.decode_bytes(MapOf(encoding), bytes, count, chars);
}

bool LastCharIsMember(Encoding encoding, const ClassTable& classes, const std::uint8_t* bytes,
                      std::size_t count, std::uint64_t offset, const ChunkContext& context) {
  // The last few bytes are enough (a character has at most two); DecodeChunk's room is 16 more.
  constexpr std::size_t kNear = 8;
  std::uint8_t chars[kNear + 16];
  std::uint64_t masks[WideWords(kNear)];
  std::uint32_t before[WideWords(kNear)];
  CharOffsets offsets;
  if (count > kNear) {
    offset += count - kNear;
    bytes += count - kNear;
    count = kNear;
  }
  // The first byte's own neighbour before does not matter: only the last character is asked.
  ChunkContext near = context;
  near.has_before = false;
  const std::size_t n = DecodeChunk(BytesKernel(), encoding, bytes, count, offset, near, chars,
                                    {masks, before}, offsets);
  return n > 0 && classes.Contains(chars[n - 1]);
}

}  // namespace tolvern
