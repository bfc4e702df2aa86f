#include "engine/class_table.h"

#include "engine/cyrillic_code_pages.h"
#include "engine/decoded_chars.h"
#include "engine/scan_types.h"

namespace tolvern {

ClassTable BuildClassTable(std::int32_t flags) {
  ClassTable table;
  if (flags & kClassLatin) {
    table.Add(0x41, 0x5A);
    table.Add(0x61, 0x7A);
  }
  if (flags & kClassCyrillic) {
    table.Add(0x80, 0xAF);
    table.Add(0xE0, 0xEF);
  }
  if (flags & kClassSpace) table.Add(0x20, 0x20);
  if (flags & kClassDigits) table.Add(0x30, 0x39);
  if (flags & kClassPunctuation) {
    table.Add(0x21, 0x2E);
    table.Add(0x3A, 0x40);
    table.Add(0x5B, 0x5F);
    table.Add(0x7B, 0x7E);
  }
  if (flags & kClassPrintable) {
    table.Add(0x09, 0x09);
    table.Add(0x20, 0x7E);
  }
  if (flags & kClassWhitespace) {
    table.Add(0x09, 0x0D);
    table.Add(0x20, 0x20);
  }
  if (flags & kClassExtended) {
    for (unsigned b = 0x80; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      if (IsExtendedCyrillicChar(CyrillicCodePoint(CyrillicCodePage::kCp866, byte)))
        table.Add(byte, byte);
    }
  }
  return table;
}

namespace {

// The code page of an 8-bit encoding read as its bytes; false for the others.
bool PageOf(Encoding encoding, CyrillicCodePage& page) {
  switch (encoding) {
    case Encoding::kCp1251:
      page = CyrillicCodePage::kCp1251;
      return true;
    case Encoding::kKoi8R:
      page = CyrillicCodePage::kKoi8R;
      return true;
    case Encoding::kKoi8U:
      page = CyrillicCodePage::kKoi8U;
      return true;
    case Encoding::kIso88595:
      page = CyrillicCodePage::kIso88595;
      return true;
    case Encoding::kMacCyrillic:
      page = CyrillicCodePage::kMacCyrillic;
      return true;
    default:
      return false;
  }
}

// Whether a character above ASCII is a member of the classes of `flags`.
bool IsHighMember(char32_t cp, std::int32_t flags) {
  return ((flags & kClassCyrillic) && IsBasicCyrillicLetter(cp)) ||
         ((flags & kClassExtended) && IsExtendedCyrillicChar(cp));
}

}  // namespace

ClassTable EncodingClassTable(Encoding encoding, std::int32_t flags) {
  const ClassTable classes = BuildClassTable(flags);
  if (encoding == Encoding::kCp866) return classes;
  ClassTable table = classes;
  table.bits[2] = table.bits[3] = 0;  // the bytes above 0x7F, as the encoding has them:
  CyrillicCodePage page;
  const bool code_page = PageOf(encoding, page);
  if (code_page || HasCyrillic(encoding)) {
    // the letters where a code page has them, or where the Unicode forms are decoded to
    for (unsigned b = 0x80; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      if (IsHighMember(code_page ? CyrillicCodePoint(page, byte) : DecodedCodePoint(byte), flags))
        table.Add(byte, byte);
    }
  } else if (encoding == Encoding::kEightBit) {
    table.Add(0x80, 0xFF);  // every one, as strings -e S has them; strings' others none
  }
  return table;
}

}  // namespace tolvern
