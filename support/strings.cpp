#include "support/strings.h"

#include "base/cp866.h"
#include "support/error_registry.h"

using namespace base;

namespace vantrel {

StringsRecord Strings;

namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBackslash = '\\';
constexpr std::uint8_t kNoBase = '.';

// 1-based position of the first occurrence of sub in s at or after byte `from` (0-based), or 0.
std::size_t Find(const Text& sub, const Text& s, std::size_t from = 0) {
  if (sub.empty() || sub.size() > s.size()) return 0;
  for (std::size_t i = from; i + sub.size() <= s.size(); ++i) {
    std::size_t k = 0;
    while (k < sub.size() && s[i + k] == sub[k]) ++k;
    if (k == sub.size()) return i + 1;
  }
  return 0;
}

// 1-based position of a byte in a text, or 0.
std::size_t FindByte(const Text& s, std::uint8_t ch) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == ch) return i + 1;
  return 0;
}

// The bytes of s from 1-based position `from` to the end.
Text Tail(const Text& s, std::size_t from) {
  if (from > s.size()) return Text();
  return Text(s.data() + from - 1, s.size() - from + 1);
}

}  // namespace

std::uint8_t UpCaseChar(std::uint8_t ch) {
  if ((ch >= 0x61 && ch <= 0x7A) || (ch >= 0xA0 && ch <= 0xAF)) return ch - 0x20;
  if (ch >= 0xE0 && ch <= 0xEF) return ch - 0x50;
  return ch;
}

std::uint8_t LoCaseChar(std::uint8_t ch) {
  if ((ch >= 0x41 && ch <= 0x5A) || (ch >= 0x80 && ch <= 0x8F)) return ch + 0x20;
  if (ch >= 0x90 && ch <= 0x9F) return ch + 0x50;
  return ch;
}

Text UpperText(const Text& s) {
  Text result = s;
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = UpCaseChar(result[i]);
  return result;
}

Text LowerText(const Text& s) {
  Text result = s;
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = LoCaseChar(result[i]);
  return result;
}

bool IsLetter(std::uint8_t ch) {
  return UpCaseChar(ch) != LoCaseChar(ch);
}

Text RepeatChar(std::uint8_t count, std::uint8_t ch) {
  return Text::Repeat(count, ch);
}

Text Spaces(std::uint8_t count) {
  return RepeatChar(count, kBlank);
}

Text StrJustify(const Text& s, std::int8_t just, std::uint8_t len, std::uint8_t fill) {
  if (s.size() > len) {
    RegisterError(kErrorTextTooLong, "( StrJustify : строка длиннее Len )"_cp866);
    return RepeatChar(len, '*');
  }
  const auto gap = static_cast<std::uint8_t>(len - s.size());
  switch (just) {
    case kJustifyLeft:
      return s + RepeatChar(gap, fill);
    case kJustifyRight:
      return RepeatChar(gap, fill) + s;
    case kJustifyCenter:
      return RepeatChar(gap / 2, fill) + s + RepeatChar(gap - gap / 2, fill);
    default:
      RegisterError(kErrorBadParameter, "( StrJustify : неизвестный режим )"_cp866);
      return RepeatChar(len, '*');
  }
}

Text TrimBlanks(const Text& s) {
  return TrimChar(s, kBlank);
}

Text TrimChar(const Text& s, std::uint8_t ch) {
  return TrimRightChar(TrimLeftChar(s, ch), ch);
}

Text TrimLeftChar(const Text& s, std::uint8_t ch) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ch) ++i;
  return Text(s.data() + i, s.size() - i);
}

Text TrimRightChar(const Text& s, std::uint8_t ch) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ch) --n;
  return Text(s.data(), n);
}

Text InsertText(const Text& source, const Text& s, std::uint8_t index) {
  const std::size_t at = index < 1 ? 0 : std::min<std::size_t>(index - 1, s.size());
  Text result(s.data(), at);
  result += source;
  result += Text(s.data() + at, s.size() - at);
  return result;
}

Text DeleteText(const Text& s, std::uint8_t index, std::uint8_t count) {
  if (count == 0 || index == 0 || index > s.size()) return s;
  const std::size_t start = index - 1;
  const std::size_t n = std::min<std::size_t>(count, s.size() - start);
  Text result(s.data(), start);
  result += Text(s.data() + start + n, s.size() - start - n);
  return result;
}

// A start at 0 counts as 1, so CopyFT(S, 0, E) is the first E bytes.
Text CopyFT(const Text& s, std::uint8_t beg_p, std::uint8_t end_p) {
  if (beg_p > end_p) {
    RegisterError(kErrorBadCombination, "( CopyFT : BegP больше чем EndP )"_cp866);
    return Text();
  }
  const std::size_t first = beg_p < 1 ? 1 : beg_p;
  const std::size_t last = std::min<std::size_t>(end_p, s.size());
  if (first > last) return Text();
  return Text(s.data() + first - 1, last - first + 1);
}

std::uint8_t PosInStr(const Text& sub_str, const Text& s, std::uint8_t n) {
  if (n == 0) {
    RegisterError(kErrorBadParameter, "( В вызове PosInStr N равно 0 )"_cp866);
    return 0;
  }
  // Each search starts one byte after the previous find, so occurrences may overlap.
  std::size_t p = 0;
  for (std::uint8_t k = 0; k < n; ++k) {
    p = Find(sub_str, s, p);
    if (p == 0) return 0;
  }
  return static_cast<std::uint8_t>(p);
}

Text ReplaceSubStr(const Text& s, const Text& sub_str, const Text& ch_str, std::uint8_t n) {
  // Replacing every occurrence would never end if the replacement brought SubStr back.
  if (Find(sub_str, ch_str) != 0) {
    RegisterError(kErrorBadCombination, "( SubStr содержится в ChStr )"_cp866);
    return Text();
  }
  auto replace_at = [&](const Text& t, std::size_t p) {
    return InsertText(
        ch_str,
        DeleteText(t, static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(sub_str.size())),
        static_cast<std::uint8_t>(p));
  };
  if (n == 0) {
    Text result = s;
    while (const std::size_t p = Find(sub_str, result)) result = replace_at(result, p);
    return result;
  }
  const std::uint8_t p = PosInStr(sub_str, s, n);
  return p == 0 ? s : replace_at(s, p);
}

std::int32_t TextToNumber(const Text& s) {
  Strings.RadixSuffixes = UpperText(Strings.RadixSuffixes);
  Strings.RadixDigits = UpperText(Strings.RadixDigits);
  Text t = UpperText(s);

  if (!t.empty() && t[0] == '-') {
    // The rest is taken without CopyFT, whose BegP > EndP report would end the program for a
    // lone minus before the missing base could be reported.
    // Negate in unsigned arithmetic: the most negative number wraps as 32-bit values do.
    const auto magnitude = static_cast<std::uint32_t>(TextToNumber(Tail(t, 2)));
    return static_cast<std::int32_t>(0u - magnitude);
  }
  if (!t.empty() && t[0] == '+') t = Tail(t, 2);

  std::uint32_t base = 10;
  if (t.empty() || t.back() < '0' || t.back() > '9') {
    // A full stop marks a base without a suffix, so it names no base.
    base = t.empty() || t.back() == kNoBase ? 0 : FindByte(Strings.RadixSuffixes, t.back());
    if (!t.empty()) t.Truncate(t.size() - 1);
  }
  if (base == 0) {
    RegisterError(kErrorBadParameter, "( неизвестная система счисления )"_cp866);
    return 0;
  }

  std::uint32_t value = 0;
  for (const std::uint8_t ch : t) {
    const std::size_t d = FindByte(Strings.RadixDigits, ch);
    if (d == 0 || d > base) {
      RegisterError(kErrorBadParameter, "( неизвестная цифра )"_cp866);
      return 0;
    }
    value = value * base + static_cast<std::uint32_t>(d - 1);
  }
  return static_cast<std::int32_t>(value);
}

Text NumberText(std::int32_t value) {
  return RadixText(value, 10);
}

Text RadixText(std::int32_t value, std::uint8_t base) {
  Text digits;
  if (base == 0) {
    if (Strings.RadixSuffixes.size() >= 10) digits.push_back(Strings.RadixSuffixes[9]);
    base = 10;
  }
  // Base 1 never ends its division loop, so it is refused whatever the table says.
  if (base < 2 || base > 16 || base > Strings.RadixSuffixes.size() ||
      Strings.RadixSuffixes[base - 1] == kNoBase || Strings.RadixDigits.size() < base) {
    RegisterError(kErrorBadParameter, "( недопустимая система счисления )"_cp866);
    return Text();
  }
  const bool negative = value < 0;
  // The magnitude in unsigned arithmetic, so that -2147483648 is written whole.
  std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  Text number;
  std::uint8_t reversed[32];
  std::size_t count = 0;
  do {
    reversed[count++] = Strings.RadixDigits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  if (negative) number.push_back('-');
  while (count > 0) number.push_back(reversed[--count]);
  number += digits;
  if (base != 10) number.push_back(Strings.RadixSuffixes[base - 1]);
  return number;
}

Text StripBackslash(const Text& s) {
  if (!s.empty() && s.back() == kBackslash) return Text(s.data(), s.size() - 1);
  return s;
}

Text AddBackslash(const Text& s) {
  if (!s.empty() && s.back() == kBackslash) return s;
  return s + kBackslash;
}

void ResetStrings() {
  Strings = {};
}

}  // namespace vantrel
