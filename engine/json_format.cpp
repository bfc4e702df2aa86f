#include "engine/json_format.h"

#include <bit>
#include <cstring>
#include <vector>

#include "engine/cyrillic_code_pages.h"
#include "engine/run_text.h"
#include "engine/scan_kernel.h"

namespace tolvern {

namespace {

constexpr std::size_t kJsonBlock = 32;

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned b = at(i);
  std::size_t length;
  // Narrowing the second byte is enough to reject bad sequences: ED A0 80 fails because A0 is
  // above 9F. Lead bytes C0, C1 and F5 upwards match no branch.
  unsigned low = 0x80, high = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;   // overlong
    if (b == 0xED) high = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;   // overlong
    if (b == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end of a cut-off
  // sequence.
  if (i + length > s.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string JsonStringOf(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80) {
      const std::size_t length = Utf8SequenceAt(bytes, i);
      if (length == 0) {
        out += '?';
        ++i;
      } else if (b == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0) {
        // U+0080-U+009F, the C1 controls, escaped as the C0 ones are: a terminal acts on them.
        static constexpr char kHex[] = "0123456789abcdef";
        const auto c = static_cast<unsigned char>(bytes[i + 1]);
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        i += 2;
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
      continue;
    }
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
    ++i;
  }
  return out;
}

namespace {

// The JSON text of each of the encoding's character bytes: '"' and '\\' escaped, the control
// characters of the whitespace class as \u00XX, and the bytes above 0x7F of strings' encodings,
// which are no text of a known encoding, as \u00XX too: the byte's own value, whatever the
// chunks around it (a run's pieces come out alike however it is cut). The rest as the
// encoding's UTF-8 writing has them.
JsonFormat::JsonChars MakeJsonChars(Encoding encoding) {
  static constexpr char kHex[] = "0123456789abcdef";
  const CharWriting& utf8 = Utf8Writing(encoding);
  const bool as_read = WritesBytesAsRead(encoding);
  JsonFormat::JsonChars chars{};
  for (unsigned b = 0; b < 256; ++b) {
    std::uint8_t text[8] = {};
    std::size_t n = 0;
    if (b == '"' || b == '\\') {
      text[n++] = '\\';
      text[n++] = static_cast<std::uint8_t>(b);
    } else if (b < 0x20 || b == 0x7F || (as_read && b >= 0x80)) {
      for (const char c : {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]})
        text[n++] = static_cast<std::uint8_t>(c);
    } else {
      for (; n < utf8.length[b]; ++n) text[n] = static_cast<std::uint8_t>(utf8.bytes[b] >> (8 * n));
    }
    std::uint64_t packed = 0;
    for (std::size_t k = 0; k < 8; ++k) packed |= std::uint64_t{text[k]} << (8 * k);
    chars.bytes[b] = packed;
    chars.length[b] = static_cast<std::uint8_t>(n);
  }
  return chars;
}

const JsonFormat::JsonChars& JsonCharsOf(Encoding encoding) {
  static const auto all = [] {
    std::vector<JsonFormat::JsonChars> tables(kEncodingCount);
    for (const Encoding e : kEveryEncoding) tables[static_cast<std::size_t>(e)] = MakeJsonChars(e);
    return tables;
  }();
  return all[static_cast<std::size_t>(encoding)];
}

// Whether any of the eight bytes of `word` is written otherwise than as itself: above 0x7F,
// below 0x20, '"' or '\\'.
inline bool AnyEscaped(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  return ((word | (word - 0x20 * kOnes)) & kHigh) != 0 || has_zero(word ^ ('"' * kOnes)) != 0 ||
         has_zero(word ^ ('\\' * kOnes)) != 0;
}

std::uint8_t* PutJsonChars(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                           const JsonFormat::JsonChars& chars) {
  const auto put = [&](std::uint8_t b) {
    const std::uint64_t w = chars.bytes[b];
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &w, 8);
    } else {
      for (int k = 0; k < 8; ++k) out[k] = static_cast<std::uint8_t>(w >> (8 * k));
    }
    out += chars.length[b];
  };
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if (!AnyEscaped(word)) {
      std::memcpy(out, &word, 8);
      out += 8;
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) put(bytes[i + k]);
  }
  for (; i < count; ++i) put(bytes[i]);
  return out;
}

// The decimal digits of `value`, two at a time.
std::uint8_t* PutDecimal(std::uint8_t* out, std::uint64_t value) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[20];
  std::size_t n = sizeof digits;
  while (value >= 100) {
    const std::size_t pair = 2 * static_cast<std::size_t>(value % 100);
    value /= 100;
    digits[--n] = kPairs[pair + 1];
    digits[--n] = kPairs[pair];
  }
  if (value >= 10) {
    digits[--n] = kPairs[2 * value + 1];
    digits[--n] = kPairs[2 * value];
  } else {
    digits[--n] = static_cast<char>('0' + value);
  }
  return PutBytes(out, digits + n, sizeof digits - n);
}

}  // namespace

JsonFormat::JsonFormat(std::string_view name, Encoding encoding, unsigned min_length,
                       std::uint64_t origin, bool with_confidence)
    : before_offset_(PaddedOf("{\"source\":\"" + JsonStringOf(name) + "\",\"offset\":")),
      after_offset_(
          PaddedOf(std::string(",\"encoding\":\"") + EncodingName(encoding) + "\",\"text\":\"")),
      min_(min_length),
      origin_(origin),
      with_confidence_(with_confidence),
      chars_(JsonCharsOf(encoding)) {}

std::size_t JsonFormat::MaxOutput(std::size_t count) const {
  // A character is at most six bytes: a control character or a byte of "8bit" escaped.
  return 6 * count +
         MostRuns(count, min_) * (before_offset_.size + kMostOffsetBytes + after_offset_.size + 3) +
         kScanSlack;
}

// Copied a block at a time, fixed-size copies the compiler makes moves of: the output's slack
// takes the last block's bytes past the text.
std::uint8_t* JsonFormat::PutBlocks(std::uint8_t* out, const Padded& text) {
  for (std::size_t k = 0; k < text.size; k += kJsonBlock)
    std::memcpy(out + k, text.bytes.data() + k, kJsonBlock);
  return out + text.size;
}

JsonFormat::Padded JsonFormat::PaddedOf(std::string text) {
  Padded p;
  p.size = text.size();
  text.resize((text.size() + kJsonBlock - 1) / kJsonBlock * kJsonBlock, '\0');
  p.bytes = std::move(text);
  return p;
}

std::uint8_t* JsonFormat::Open(std::uint8_t* out, std::uint64_t offset) const {
  out = PutBlocks(out, before_offset_);
  out = PutDecimal(out, origin_ + offset);
  return PutBlocks(out, after_offset_);
}

std::uint8_t* JsonFormat::Piece(std::uint8_t* out, const std::uint8_t* bytes,
                                std::size_t count) const {
  return PutJsonChars(out, bytes, count, chars_);
}

std::uint8_t* JsonFormat::Close(std::uint8_t* out) const {
  if (with_confidence_) return CloseWithReading(out, 1, 0);
  return PutBytes(out, "\"}\n", 3);
}

std::uint8_t* JsonFormat::CloseWithReading(std::uint8_t* out, float confidence,
                                           unsigned also) const {
  static constexpr char kConfidence[] = "\",\"confidence\":";
  out = PutBytes(out, kConfidence, sizeof kConfidence - 1);
  const auto thousandths = static_cast<unsigned>(confidence * 1000);
  if (thousandths >= 1000) {
    *out++ = '1';
  } else {
    const char digits[] = {'0', '.', static_cast<char>('0' + thousandths / 100),
                           static_cast<char>('0' + thousandths / 10 % 10),
                           static_cast<char>('0' + thousandths % 10)};
    out = PutBytes(out, digits, sizeof digits);
  }
  if (also != 0) {
    static constexpr char kAlso[] = ",\"also\":[";
    out = PutBytes(out, kAlso, sizeof kAlso - 1);
    bool first = true;
    for (const CyrillicCodePage page : kEveryCyrillicCodePage) {
      if ((also & CodePageBit(page)) == 0) continue;
      if (!first) *out++ = ',';
      first = false;
      const std::string_view name = CyrillicCodePageName(page);
      *out++ = '"';
      out = PutBytes(out, name.data(), name.size());
      *out++ = '"';
    }
    *out++ = ']';
  }
  return PutBytes(out, "}\n", 2);
}

std::uint8_t* JsonFormat::Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                                std::uint64_t offset) const {
  return JsonFormat::Close(JsonFormat::Piece(JsonFormat::Open(out, offset), bytes, count));
}

}  // namespace tolvern
