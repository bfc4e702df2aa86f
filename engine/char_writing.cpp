#include "engine/char_writing.h"

#include <cstring>

#include "base/cp866.h"
#include "engine/cyrillic_code_pages.h"

namespace tolvern {

namespace {

// The code point of a character byte of the lane: a code page's own for the 8-bit pages, code
// page 866's for the decoded forms; -1 for strings' encodings (written as they are).
long CodePointOf(Encoding encoding, unsigned b) {
  if (b < 0x80) return static_cast<long>(b);
  switch (encoding) {
    case Encoding::kCp1251:
      return static_cast<long>(
          CyrillicCodePoint(CyrillicCodePage::kCp1251, static_cast<std::uint8_t>(b)));
    case Encoding::kKoi8R:
      return static_cast<long>(
          CyrillicCodePoint(CyrillicCodePage::kKoi8R, static_cast<std::uint8_t>(b)));
    case Encoding::kKoi8U:
      return static_cast<long>(
          CyrillicCodePoint(CyrillicCodePage::kKoi8U, static_cast<std::uint8_t>(b)));
    case Encoding::kIso88595:
      return static_cast<long>(
          CyrillicCodePoint(CyrillicCodePage::kIso88595, static_cast<std::uint8_t>(b)));
    case Encoding::kMacCyrillic:
      return static_cast<long>(
          CyrillicCodePoint(CyrillicCodePage::kMacCyrillic, static_cast<std::uint8_t>(b)));
    default:
      break;
  }
  if (WritesBytesAsRead(encoding)) return -1;
  return static_cast<long>(base::cp866::ToUnicode(static_cast<std::uint8_t>(b)));
}

// The members: ASCII and the letters А-Я а-я; any other code point stands in no run.
bool IsLetter(long cp) {
  return cp >= 0x410 && cp < 0x450;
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
    } else if (IsLetter(cp)) {
      w.bytes[b] = static_cast<std::uint32_t>(0xC0 | cp >> 6) |
                   static_cast<std::uint32_t>(0x80 | (cp & 0x3F)) << 8;
      w.length[b] = 2;
    } else {
      w.bytes[b] = '?';
      w.length[b] = 1;
    }
  }
  return w;
}

CharWriting MakeCp866(Encoding encoding) {
  // Characters that are code page 866 bytes already (code page 866's, the decoded forms'), or
  // written as they are read: each as it is.
  if (WritesBytesAsRead(encoding) || encoding == Encoding::kCp866 || !ReadsBytesAsChars(encoding))
    return Identity();
  CharWriting w;
  bool identity = true;
  for (unsigned b = 0; b < 256; ++b) {
    const long cp = CodePointOf(encoding, b);
    const int code = cp >= 0 ? base::cp866::FromUnicode(static_cast<char32_t>(cp)) : -1;
    w.bytes[b] = code >= 0 && (b < 0x80 || IsLetter(cp)) ? static_cast<std::uint32_t>(code) : '?';
    w.length[b] = 1;
    identity = identity && w.bytes[b] == b;
  }
  w.identity = identity;
  w.single = true;
  return w;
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

const CharWriting& Cp866Writing(Encoding encoding) {
  return TableOf<MakeCp866>(encoding);
}

void WriteCharsInPlace(std::uint8_t* bytes, std::size_t count, const CharWriting& writing) {
  if (writing.identity) return;
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<std::uint8_t>(writing.bytes[bytes[i]]);
}

}  // namespace tolvern
