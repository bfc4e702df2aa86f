#include "engine/char_decoder.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "engine/vector_path.h"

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

#if defined(__x86_64__) && defined(__GNUC__)
// 64 bytes at a time: those above 0x7F looked up in the map's upper half by two 64-byte tables,
// the rest (ASCII, the same in every map) kept.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::size_t DecodeBytesVbmi(
    const ByteMap& map, const std::uint8_t* bytes, std::size_t count, std::uint8_t* chars) {
  const __m512i upper_low = _mm512_loadu_si512(map.data() + 128);
  const __m512i upper_high = _mm512_loadu_si512(map.data() + 192);
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m512i x = _mm512_loadu_si512(bytes + i);
    const __m512i mapped = _mm512_permutex2var_epi8(upper_low, x, upper_high);
    _mm512_storeu_si512(chars + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), x, mapped));
  }
  for (; i < count; ++i) chars[i] = map[bytes[i]];
  return count;
}
#endif

std::size_t DecodeBytes(const ByteMap& map, const std::uint8_t* bytes, std::size_t count,
                        std::uint8_t* chars) {
#if defined(__x86_64__) && defined(__GNUC__)
  // The kernels' widest path has the byte lookups; a narrower one forced goes byte by byte.
  if (ActiveVectorPath() == VectorPath::kAvx512) return DecodeBytesVbmi(map, bytes, count, chars);
#endif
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

#if defined(__SSE2__)
// Utf16Char of eight units, in 16-bit lanes.
template <bool kBigEndian>
__m128i Utf16Chars(__m128i units) {
  if (kBigEndian) units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
  // x <= limit, unsigned: nothing is left when the limit is taken away.
  const auto at_most = [](__m128i x, int limit) {
    return _mm_cmpeq_epi16(_mm_subs_epu16(x, _mm_set1_epi16(static_cast<short>(limit))),
                           _mm_setzero_si128());
  };
  const __m128i capitals = _mm_sub_epi16(units, _mm_set1_epi16(0x410));  // А-п from 0
  const __m128i small = _mm_sub_epi16(units, _mm_set1_epi16(0x440));     // р-я from 0
  const __m128i ascii = at_most(units, 0x7F);
  const __m128i in_capitals = at_most(capitals, 0x2F);
  const __m128i in_small = at_most(small, 0x0F);
  __m128i c = _mm_or_si128(_mm_and_si128(ascii, units),
                           _mm_andnot_si128(ascii, _mm_set1_epi16(kNoClassChar)));
  c = _mm_or_si128(_mm_and_si128(in_capitals, _mm_add_epi16(capitals, _mm_set1_epi16(0x80))),
                   _mm_andnot_si128(in_capitals, c));
  return _mm_or_si128(_mm_and_si128(in_small, _mm_add_epi16(small, _mm_set1_epi16(0xE0))),
                      _mm_andnot_si128(in_small, c));
}
#endif

template <bool kBigEndian>
std::size_t DecodeUtf16(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                        const ChunkContext& context, std::uint8_t* chars, CharOffsets& offsets) {
  // A chunk at an odd offset begins with the second byte of a unit of the chunk before.
  const std::size_t first = offset & 1;
  offsets = {offset + first, 2, nullptr, nullptr};
  if (count <= first) return 0;
  const std::size_t units = (count - first) / 2;
  const std::uint8_t* p = bytes + first;
  std::size_t k = 0;
#if defined(__SSE2__)
  // Sixteen units at once.
  for (; k + 16 <= units; k += 16) {
    const __m128i a =
        Utf16Chars<kBigEndian>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * k)));
    const __m128i b =
        Utf16Chars<kBigEndian>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * k + 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chars + k), _mm_packus_epi16(a, b));
  }
#endif
  for (; k < units; ++k) {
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
// overlong forms, surrogates and values past U+10FFFF each end a run as an outsider). So a
// character has one byte, or two for a letter, marked in `wide`.
class Utf8Decoder {
 public:
  Utf8Decoder(const std::uint8_t* bytes, std::size_t count, const ChunkContext& context,
              std::uint8_t* chars, const WideChars& wide)
      : bytes_(bytes), count_(count), context_(context), chars_(chars), wide_(wide) {}

  std::size_t Decode() {
    const std::size_t words = WideWords(count_);
    for (std::size_t k = 0; k < words; ++k) wide_.masks[k] = 0;
    std::size_t i = 0;
    if (count_ > 0) Bytes(i, 1);
#if defined(__SSE2__)
    // Sixteen bytes at once while none is a letter's second, which would have to be left out.
    while (i + 17 <= count_) {
      if (!Block(i)) Bytes(i, 16);
    }
#endif
    Bytes(i, count_ - i);
    std::uint32_t before = 0;
    for (std::size_t k = 0; k < words; ++k) {
      wide_.before[k] = before;
      before += static_cast<std::uint32_t>(std::popcount(wide_.masks[k]));
    }
    return n_;
  }

 private:
  void MarkWide(std::size_t at, std::uint64_t bits) {
    if (bits == 0) return;
    wide_.masks[at / 64] |= bits << (at % 64);
    if (at % 64 != 0) wide_.masks[at / 64 + 1] |= bits >> (64 - at % 64);
  }

  // Bytes [i, i + length), one by one (i advanced).
  void Bytes(std::size_t& i, std::size_t length) {
    for (const std::size_t end = i + length; i < end; ++i) {
      const unsigned b = bytes_[i];
      const unsigned previous = i > 0 ? bytes_[i - 1] : context_.has_before ? context_.before : 0;
      const unsigned next = i + 1 < count_       ? bytes_[i + 1]
                            : context_.has_after ? context_.after
                                                 : 0;
      if (IsLetterPair(previous, b)) continue;
      const bool letter = IsLetterPair(b, next);
      chars_[n_] = letter     ? LetterOf(b, next)
                   : b < 0x80 ? static_cast<std::uint8_t>(b)
                              : kNoClassChar;
      if (letter) MarkWide(n_, 1);
      ++n_;
    }
  }

#if defined(__SSE2__)
  // Whether two bytes a, b (lane by lane) are a letter: D0 90..BF or D1 80..8F.
  static __m128i LetterPairs(__m128i a, __m128i b) {
    const auto in = [](__m128i x, int low, int span) {
      const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(low)));
      return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(span))), d);
    };
    const __m128i d0 = _mm_cmpeq_epi8(a, _mm_set1_epi8(static_cast<char>(0xD0)));
    const __m128i d1 = _mm_cmpeq_epi8(a, _mm_set1_epi8(static_cast<char>(0xD1)));
    return _mm_or_si128(_mm_and_si128(d0, in(b, 0x90, 0x2F)), _mm_and_si128(d1, in(b, 0x80, 0x0F)));
  }

  // The sixteen bytes at i (i >= 1, i + 17 <= count) when none is a letter's second.
  bool Block(std::size_t& i) {
    const auto load = [&](std::size_t at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_ + at));
    };
    const __m128i x = load(i), previous = load(i - 1), next = load(i + 1);
    if (_mm_movemask_epi8(LetterPairs(previous, x)) != 0) return false;
    const __m128i letters = LetterPairs(x, next);
    // ASCII as itself, other bytes no class, letters their code page 866 byte: D0 xx - 0x10,
    // D1 xx + 0x60.
    const __m128i high = _mm_cmplt_epi8(x, _mm_setzero_si128());
    __m128i c = _mm_or_si128(x, high);
    const __m128i is_d0 = _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(0xD0)));
    const __m128i letter =
        _mm_add_epi8(next, _mm_or_si128(_mm_and_si128(is_d0, _mm_set1_epi8(-0x10)),
                                        _mm_andnot_si128(is_d0, _mm_set1_epi8(0x60))));
    c = _mm_or_si128(_mm_and_si128(letters, letter), _mm_andnot_si128(letters, c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(chars_ + n_), c);
    MarkWide(n_, static_cast<unsigned>(_mm_movemask_epi8(letters)));
    n_ += 16;
    i += 16;
    return true;
  }
#endif

  const std::uint8_t* bytes_;
  const std::size_t count_;
  const ChunkContext& context_;
  std::uint8_t* chars_;
  const WideChars& wide_;
  std::size_t n_ = 0;
};

std::size_t DecodeUtf8(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset,
                       const ChunkContext& context, std::uint8_t* chars, const WideChars& wide,
                       CharOffsets& offsets) {
  // The chunk's first byte may be the second of a letter of the chunk before.
  const bool continues = count > 0 && context.has_before && IsLetterPair(context.before, bytes[0]);
  offsets = {offset + (continues ? 1 : 0), 1, wide.masks, wide.before};
  return Utf8Decoder(bytes, count, context, chars, wide).Decode();
}

}  // namespace

std::size_t DecodeChunk(Encoding encoding, const std::uint8_t* bytes, std::size_t count,
                        std::uint64_t offset, const ChunkContext& context, std::uint8_t* chars,
                        const WideChars& wide, CharOffsets& offsets) {
  switch (encoding) {
    case Encoding::kCp866:
      offsets = {offset, 1, nullptr, nullptr};
      if (count > 0) std::memcpy(chars, bytes, count);
      return count;
    case Encoding::kUtf8:
      return DecodeUtf8(bytes, count, offset, context, chars, wide, offsets);
    case Encoding::kUtf16Le:
      return DecodeUtf16<false>(bytes, count, offset, context, chars, offsets);
    case Encoding::kUtf16Be:
      return DecodeUtf16<true>(bytes, count, offset, context, chars, offsets);
    case Encoding::kCp1251:
    case Encoding::kKoi8R:
    case Encoding::kIso88595:
      break;
  }
  offsets = {offset, 1, nullptr, nullptr};
  return DecodeBytes(MapOf(encoding), bytes, count, chars);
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
  const std::size_t n =
      DecodeChunk(encoding, bytes, count, offset, near, chars, {masks, before}, offsets);
  return n > 0 && classes.Contains(chars[n - 1]);
}

}  // namespace tolvern
