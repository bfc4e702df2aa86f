// A small reference of tolvern-scan's scan for the shell, written byte by byte from its rules:
// each encoding decoded into code points by a plain decoder of its own, the classes over
// characters, every run of at least the minimum, and what each format writes of the runs.
// Shared by the engine's tests and its fuzz target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/lines_format.h"
#include "engine/scan_plan.h"
#include "engine/text_scan.h"

namespace text_scan_reference {

// The letters А..я in the order KOI8-R puts them from 0xC0: ю а б ц ..., then the capitals.
inline const char32_t kKoi8Letters[] =
    U"юабцдефгхийклмнопярстужвьызшэщчъЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ";

// The code point of a byte of an 8-bit encoding; 0xFFFD for the upper bytes that are not
// letters (none of them a member), Ё and ё where each encoding has them.
inline char32_t ByteCodePoint(tolvern::Encoding e, std::uint8_t b) {
  if (b < 0x80) return b;
  switch (e) {
    case tolvern::Encoding::kCp866:
      if (b < 0xB0) return 0x410 + (b - 0x80);
      if (b >= 0xE0 && b < 0xF0) return 0x440 + (b - 0xE0);
      if (b == 0xF0) return U'Ё';
      if (b == 0xF1) return U'ё';
      return 0xFFFD;
    case tolvern::Encoding::kCp1251:
      if (b >= 0xC0) return 0x410 + (b - 0xC0);
      if (b == 0xA8) return U'Ё';
      if (b == 0xB8) return U'ё';
      return 0xFFFD;
    case tolvern::Encoding::kKoi8R:
      if (b >= 0xC0) return kKoi8Letters[b - 0xC0];
      if (b == 0xB3) return U'Ё';
      if (b == 0xA3) return U'ё';
      return 0xFFFD;
    case tolvern::Encoding::kIso88595:
      if (b >= 0xB0 && b < 0xF0) return 0x410 + (b - 0xB0);
      if (b == 0xA1) return U'Ё';
      if (b == 0xF1) return U'ё';
      return 0xFFFD;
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

inline std::vector<RefChar> DecodeReference(tolvern::Encoding e, const std::string& s) {
  if (e == tolvern::Encoding::kUtf8) return DecodeUtf8Reference(s);
  if (e == tolvern::Encoding::kUtf16Le) return DecodeUtf16Reference(s, false);
  if (e == tolvern::Encoding::kUtf16Be) return DecodeUtf16Reference(s, true);
  std::vector<RefChar> out;
  for (std::size_t i = 0; i < s.size(); ++i)
    out.push_back({i, ByteCodePoint(e, static_cast<std::uint8_t>(s[i]))});
  return out;
}

inline bool Member(char32_t c, std::int32_t flags) {
  const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  const bool cyrillic = c >= 0x410 && c <= 0x44F;
  const bool digit = c >= '0' && c <= '9';
  const bool punct = (c >= 0x21 && c <= 0x2E) || (c >= 0x3A && c <= 0x40) ||
                     (c >= 0x5B && c <= 0x5F) || (c >= 0x7B && c <= 0x7E);
  return ((flags & tolvern::kClassLatin) && latin) ||
         ((flags & tolvern::kClassCyrillic) && cyrillic) ||
         ((flags & tolvern::kClassSpace) && c == ' ') ||
         ((flags & tolvern::kClassDigits) && digit) ||
         ((flags & tolvern::kClassPunctuation) && punct);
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
    const std::vector<RefChar> chars = DecodeReference(e, source);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= chars.size(); ++i) {
      if (i < chars.size() && Member(chars[i].cp, flags)) continue;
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

inline std::string Cp866Of(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80)
      out += static_cast<char>(c);
    else if (c < 0x440)
      out += static_cast<char>(0x80 + (c - 0x410));
    else
      out += static_cast<char>(0xE0 + (c - 0x440));
  }
  return out;
}

inline std::string Utf8Of(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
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
        out += lines.encoding == tolvern::LinesEncoding::kUtf8 ? Utf8Of(r.text) : Cp866Of(r.text);
        out += "\n";
        break;
      case tolvern::ScanFormat::kJson: {
        std::string text;
        for (const char c : Utf8Of(r.text)) {
          if (c == '"' || c == '\\') text += '\\';
          text += c;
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
