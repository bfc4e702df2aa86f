#include "engine/char_writing.h"

#include <cstring>

#include "base/cp866.h"
#include "engine/cyrillic_code_pages.h"
#include "engine/decoded_chars.h"

namespace tolvern {

namespace {

// The code point of a character byte of the lane: a code page's own for the 8-bit pages, code
// page 866's for itself, the decoded forms' (engine/decoded_chars.h) for the Unicode forms;
// -1 for strings' encodings (written as they are).
long CodePointOf(Encoding encoding, unsigned b) {
  const auto byte = static_cast<std::uint8_t>(b);
  if (b < 0x80) return static_cast<long>(b);
  switch (encoding) {
    case Encoding::kCp866:
      return static_cast<long>(base::cp866::ToUnicode(byte));
    case Encoding::kCp1251:
      return static_cast<long>(CyrillicCodePoint(CyrillicCodePage::kCp1251, byte));
    case Encoding::kKoi8R:
      return static_cast<long>(CyrillicCodePoint(CyrillicCodePage::kKoi8R, byte));
    case Encoding::kKoi8U:
      return static_cast<long>(CyrillicCodePoint(CyrillicCodePage::kKoi8U, byte));
    case Encoding::kIso88595:
      return static_cast<long>(CyrillicCodePoint(CyrillicCodePage::kIso88595, byte));
    case Encoding::kMacCyrillic:
      return static_cast<long>(CyrillicCodePoint(CyrillicCodePage::kMacCyrillic, byte));
    default:
      break;
  }
  if (WritesBytesAsRead(encoding)) return -1;
  return static_cast<long>(DecodedCodePoint(byte));
}

// The members above ASCII: the letters А-Я а-я and the extended ones; any other code point
// stands in no run.
bool IsMemberAboveAscii(long cp) {
  const auto c = static_cast<char32_t>(cp);
  return cp >= 0x80 && (IsBasicCyrillicLetter(c) || IsExtendedCyrillicChar(c));
}

CharWriting Identity() {
  CharWriting w;
  for (unsigned b = 0; b < 256; ++b) {
    w.bytes[b] = b;
    w.length[b] = 1;
  }
  w.identity = true;
  w.single = true;
  return w;
}

CharWriting MakeUtf8(Encoding encoding) {
  if (WritesBytesAsRead(encoding)) return Identity();
  CharWriting w;
  for (unsigned b = 0; b < 256; ++b) {
    const long cp = CodePointOf(encoding, b);
    if (b < 0x80) {
      w.bytes[b] = b;
      w.length[b] = 1;
    } else if (IsMemberAboveAscii(cp) && cp < 0x800) {
      w.bytes[b] = static_cast<std::uint32_t>(0xC0 | cp >> 6) |
                   static_cast<std::uint32_t>(0x80 | (cp & 0x3F)) << 8;
      w.length[b] = 2;
    } else if (IsMemberAboveAscii(cp)) {  // №
      w.bytes[b] = static_cast<std::uint32_t>(0xE0 | cp >> 12) |
                   static_cast<std::uint32_t>(0x80 | (cp >> 6 & 0x3F)) << 8 |
                   static_cast<std::uint32_t>(0x80 | (cp & 0x3F)) << 16;
      w.length[b] = 3;
    } else {
      w.bytes[b] = '?';
      w.length[b] = 1;
    }
  }
  return w;
}

// Each member as its code page 866 byte, one that code page 866 lacks (І і Ґ ґ) as '?'.
CharWriting MakeCp866(Encoding encoding, bool extended) {
  // Each as it is: characters written as they are read, code page 866's own, and the decoded
  // forms' without the extended letters (their bytes are code page 866's then: F8-FB, which
  // stand for І і Ґ ґ, are in no run).
  if (WritesBytesAsRead(encoding) || encoding == Encoding::kCp866 ||
      (!ReadsBytesAsChars(encoding) && !extended))
    return Identity();
  CharWriting w;
  bool identity = true;
  for (unsigned b = 0; b < 256; ++b) {
    const long cp = CodePointOf(encoding, b);
    const int code = cp >= 0 ? base::cp866::FromUnicode(static_cast<char32_t>(cp)) : -1;
    w.bytes[b] =
        code >= 0 && (b < 0x80 || IsMemberAboveAscii(cp)) ? static_cast<std::uint32_t>(code) : '?';
    w.length[b] = 1;
    identity = identity && w.bytes[b] == b;
  }
  w.identity = identity;
  w.single = true;
  return w;
}

CharWriting MakeCp866Plain(Encoding encoding) {
  return MakeCp866(encoding, false);
}
CharWriting MakeCp866Extended(Encoding encoding) {
  return MakeCp866(encoding, true);
}

template <CharWriting (*kMake)(Encoding)>
const CharWriting& TableOf(Encoding encoding) {
  static const auto tables = [] {
    std::array<CharWriting, kEncodingCount> all;
    for (const Encoding e : kEveryEncoding) all[static_cast<std::size_t>(e)] = kMake(e);
    return all;
  }();
  return tables[static_cast<std::size_t>(encoding)];
}

}  // namespace

const CharWriting& Utf8Writing(Encoding encoding) {
  return TableOf<MakeUtf8>(encoding);
}

const CharWriting& Cp866Writing(Encoding encoding, bool extended) {
  return extended ? TableOf<MakeCp866Extended>(encoding) : TableOf<MakeCp866Plain>(encoding);
}

void WriteCharsInPlace(std::uint8_t* bytes, std::size_t count, const CharWriting& writing) {
  if (writing.identity) return;
  std::size_t i = 0;
  // Eight at a time: ASCII, the same in every writing, stays as it is.
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if ((word & 0x8080808080808080u) == 0) continue;
    for (std::size_t k = i; k < i + 8; ++k)
      bytes[k] = static_cast<std::uint8_t>(writing.bytes[bytes[k]]);
  }
  for (; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(writing.bytes[bytes[i]]);
}

}  // namespace tolvern
