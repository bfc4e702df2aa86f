// A small reference of tolvern-scan's scan for the shell, written byte by byte from its rules:
// each encoding decoded into code points by a plain decoder of its own, the classes over
// characters, every run of at least the minimum, and what each format writes of the runs.
// Shared by the engine's tests and its fuzz target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "engine/cyrillic_code_pages.h"
#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/lines_format.h"
#include "engine/scan_plan.h"
#include "engine/text_scan.h"

namespace text_scan_reference {

// A byte of "8bit" above 0x7F: a character of its own, outside Unicode, written as it is.
inline constexpr char32_t kRawByte = 0x110000;

// The code point of a byte of an 8-bit encoding, as the code page's table has it.
inline char32_t ByteCodePoint(tolvern::Encoding e, std::uint8_t b) {
  using tolvern::CyrillicCodePage;
  if (b < 0x80) return b;
  switch (e) {
    case tolvern::Encoding::kCp866:
      return tolvern::CyrillicCodePoint(CyrillicCodePage::kCp866, b);
    case tolvern::Encoding::kCp1251:
      return tolvern::CyrillicCodePoint(CyrillicCodePage::kCp1251, b);
    case tolvern::Encoding::kKoi8R:
      return tolvern::CyrillicCodePoint(CyrillicCodePage::kKoi8R, b);
    case tolvern::Encoding::kKoi8U:
      return tolvern::CyrillicCodePoint(CyrillicCodePage::kKoi8U, b);
    case tolvern::Encoding::kIso88595:
      return tolvern::CyrillicCodePoint(CyrillicCodePage::kIso88595, b);
    case tolvern::Encoding::kMacCyrillic:
      return tolvern::CyrillicCodePoint(CyrillicCodePage::kMacCyrillic, b);
    case tolvern::Encoding::kEightBit:
      return kRawByte + b;
    default:
      return 0xFFFD;
  }
}

struct RefChar {
  std::uint64_t offset;
  char32_t cp;  // 0xFFFD also for a sequence that is no character
};

// A strict UTF-8 decoder: a well-formed sequence is a character, any other byte is none.
inline std::vector<RefChar> DecodeUtf8Reference(const std::string& s) {
  std::vector<RefChar> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    char32_t cp = 0, least = 0;
    if (b < 0x80) {
      length = 1, cp = b;
    } else if (b >= 0xC0 && b < 0xE0) {
      length = 2, cp = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b < 0xF0) {
      length = 3, cp = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b < 0xF8) {
      length = 4, cp = b & 0x07, least = 0x10000;
    }
    bool ok = length > 0 && i + length <= s.size();
    for (std::size_t k = 1; ok && k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3F);
    }
    ok = ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back({i, ok ? cp : 0xFFFD});
    i += ok ? length : 1;
  }
  return out;
}

// Units at even offsets; a pair of surrogates is one character, none of the classes.
inline std::vector<RefChar> DecodeUtf16Reference(const std::string& s, bool big_endian) {
  std::vector<RefChar> out;
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    return big_endian ? a << 8 | b : b << 8 | a;
  };
  for (std::size_t i = 0; i + 1 < s.size();) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < s.size() && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) < 0xE000) {
      out.push_back({i, 0x10000});
      i += 4;
    } else {
      out.push_back({i, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u});
      i += 2;
    }
  }
  return out;
}

inline bool Member(char32_t c, std::int32_t flags);

// Units at offsets that are multiples of 4.
inline std::vector<RefChar> DecodeUtf32Reference(const std::string& s, bool big_endian) {
  std::vector<RefChar> out;
  for (std::size_t i = 0; i + 3 < s.size(); i += 4) {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k)
      u |= std::uint32_t{static_cast<unsigned char>(s[i + k])} << (big_endian ? 24 - 8 * k : 8 * k);
    out.push_back({i, u > 0x10FFFF || (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u});
  }
  return out;
}

// strings' units of `width` bytes: at each byte, a unit that holds an ASCII member in its low
// byte and 0 in the others is a character, and the search goes on behind it; any other byte is
// none, and the search goes on at the next.
inline std::vector<RefChar> DecodeUnitsReference(const std::string& s, unsigned width,
                                                 bool big_endian, std::int32_t flags) {
  std::vector<RefChar> out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0xFFFD;
    if (i + width <= s.size()) {
      std::uint32_t u = 0;
      for (unsigned k = 0; k < width; ++k)
        u |= std::uint32_t{static_cast<unsigned char>(s[i + k])}
             << (big_endian ? 8 * (width - 1 - k) : 8 * k);
      if (u < 0x80 && Member(u, flags)) cp = u;
    }
    out.push_back({i, cp});
    i += cp == 0xFFFD ? 1 : width;
  }
  return out;
}

inline std::vector<RefChar> DecodeReference(tolvern::Encoding e, const std::string& s,
                                            std::int32_t flags) {
  using tolvern::Encoding;
  switch (e) {
    case Encoding::kUtf8:
      return DecodeUtf8Reference(s);
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
      return DecodeUtf16Reference(s, e == Encoding::kUtf16Be);
    case Encoding::kUtf32Le:
    case Encoding::kUtf32Be:
      return DecodeUtf32Reference(s, e == Encoding::kUtf32Be);
    case Encoding::kAscii16Le:
    case Encoding::kAscii16Be:
      return DecodeUnitsReference(s, 2, e == Encoding::kAscii16Be, flags);
    case Encoding::kAscii32Le:
    case Encoding::kAscii32Be:
      return DecodeUnitsReference(s, 4, e == Encoding::kAscii32Be, flags);
    default:
      break;
  }
  std::vector<RefChar> out;
  for (std::size_t i = 0; i < s.size(); ++i)
    out.push_back({i, ByteCodePoint(e, static_cast<std::uint8_t>(s[i]))});
  return out;
}

// The extended letters and the numero sign.
inline constexpr char32_t kExtendedLetters[] = U"ЁёЄєІіЇїҐґЎў№";

inline bool Member(char32_t c, std::int32_t flags) {
  if (c >= kRawByte) return true;  // every byte of "8bit" above 0x7F
  const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  const bool cyrillic = c >= 0x410 && c <= 0x44F;
  const bool extended = std::u32string_view(kExtendedLetters).find(c) != std::u32string_view::npos;
  const bool digit = c >= '0' && c <= '9';
  const bool punct = (c >= 0x21 && c <= 0x2E) || (c >= 0x3A && c <= 0x40) ||
                     (c >= 0x5B && c <= 0x5F) || (c >= 0x7B && c <= 0x7E);
  return ((flags & tolvern::kClassLatin) && latin) ||
         ((flags & tolvern::kClassCyrillic) && cyrillic) ||
         ((flags & tolvern::kClassExtended) && extended) ||
         ((flags & tolvern::kClassSpace) && c == ' ') ||
         ((flags & tolvern::kClassDigits) && digit) ||
         ((flags & tolvern::kClassPunctuation) && punct) ||
         ((flags & tolvern::kClassPrintable) && (c == '\t' || (c >= 0x20 && c <= 0x7E))) ||
         ((flags & tolvern::kClassWhitespace) && ((c >= '\t' && c <= '\r') || c == ' '));
}

struct RefRun {
  std::uint64_t offset;
  std::u32string text;
  tolvern::Encoding encoding;
};

// The runs that begin in [first, end), of each encoding in turn, then in order of offset with
// ties in the list's order.
inline std::vector<RefRun> ReferenceRuns(const std::string& source,
                                         const std::vector<tolvern::Encoding>& list,
                                         std::int32_t flags, unsigned min, std::uint64_t first = 0,
                                         std::uint64_t end = tolvern::ScanPlan::kToTheEnd) {
  std::vector<RefRun> runs;
  for (const tolvern::Encoding e : list) {
    const std::vector<RefChar> chars = DecodeReference(e, source, flags);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= chars.size(); ++i) {
      // strings' encodings have no Cyrillic letters.
      if (i < chars.size() && Member(chars[i].cp, flags) &&
          (tolvern::HasCyrillic(e) || chars[i].cp < 0x80 || chars[i].cp >= kRawByte))
        continue;
      if (i - start >= min && chars[start].offset >= first && chars[start].offset < end) {
        RefRun r{chars[start].offset, {}, e};
        for (std::size_t k = start; k < i; ++k) r.text += chars[k].cp;
        runs.push_back(r);
      }
      start = i + 1;
    }
  }
  std::stable_sort(runs.begin(), runs.end(),
                   [](const RefRun& a, const RefRun& b) { return a.offset < b.offset; });
  return runs;
}

// A run's text in code page 866: a letter it lacks (І і Ґ ґ) as '?'.
inline std::string Cp866Of(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c >= kRawByte) {
      out += static_cast<char>(c - kRawByte);
    } else {
      const int code = base::cp866::FromUnicode(c);
      out += code >= 0 ? static_cast<char>(code) : '?';
    }
  }
  return out;
}

inline std::string Utf8Of(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c >= kRawByte)
      out += static_cast<char>(c - kRawByte);
    else
      base::cp866::AppendUtf8(out, c);
  }
  return out;
}

// The columns of `strings -a -f -t x`: "NAME: ", the offset in 7 places, a space.
inline std::string StringsOffset(std::uint64_t offset, tolvern::LinesRadix radix) {
  char buffer[32];
  switch (radix) {
    case tolvern::LinesRadix::kNone:
      return "";
    case tolvern::LinesRadix::kDecimal:
      std::snprintf(buffer, sizeof buffer, "%7llu ", static_cast<unsigned long long>(offset));
      break;
    case tolvern::LinesRadix::kOctal:
      std::snprintf(buffer, sizeof buffer, "%7llo ", static_cast<unsigned long long>(offset));
      break;
    case tolvern::LinesRadix::kHex:
      std::snprintf(buffer, sizeof buffer, "%7llx ", static_cast<unsigned long long>(offset));
      break;
  }
  return buffer;
}

// What a format makes of the runs: `header` (the report's, when the part begins the source)
// first; `name` as lines and JSON write it (JSON: already a JSON string's inside).
inline std::string ReferenceOutput(tolvern::ScanFormat format, const tolvern::LinesOptions& lines,
                                   const std::string& name, const std::string& json_name,
                                   const std::vector<RefRun>& runs, const std::string& header,
                                   std::uint64_t origin = 0) {
  std::string out = format == tolvern::ScanFormat::kReport ? header : "";
  for (const RefRun& r : runs) {
    switch (format) {
      case tolvern::ScanFormat::kReport:
        out += Cp866Of(r.text);
        out += "\r\n";
        break;
      case tolvern::ScanFormat::kLines:
        if (lines.print_name) {
          out += name;
          out += ": ";
        }
        out += StringsOffset(origin + r.offset, lines.radix);
        // strings' encodings write their bytes as they are: both give them so.
        out += lines.encoding == tolvern::LinesEncoding::kUtf8 ? Utf8Of(r.text) : Cp866Of(r.text);
        out += lines.separator;
        break;
      case tolvern::ScanFormat::kJson: {
        std::string text;
        for (const char32_t c : r.text) {
          if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
          } else if (c < 0x20 || c >= kRawByte) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u%04x",
                          static_cast<unsigned>(c >= kRawByte ? c - kRawByte : c));
            text += escape;
          } else {
            text += Utf8Of(std::u32string(1, c));
          }
        }
        out.append(R"({"source":")");
        out.append(json_name);
        out.append(R"(","offset":)");
        out.append(std::to_string(origin + r.offset));
        out.append(R"(,"encoding":")");
        out.append(tolvern::EncodingName(r.encoding));
        out.append(R"(","text":")");
        out.append(text);
        out.append("\"}\n");
        break;
      }
    }
  }
  return out;
}

}  // namespace text_scan_reference
