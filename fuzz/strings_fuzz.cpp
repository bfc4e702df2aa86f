// The text utilities on random texts and arguments, with the error box off: nothing crashes or
// hangs, argument errors are recorded under their class (never thrown), and every result
// agrees with a plain model of its rule written over std::string.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/system_units.h"
#include "support/error_registry.h"
#include "support/strings.h"

using namespace base;

namespace {

using namespace vantrel;
using Bytes = std::string;

constexpr std::size_t kMax = Text::kMaxLength;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "strings_fuzz: %s\n", what);
  std::abort();
}

Bytes B(const Text& t) {
  return t.str();
}

// std::string has no such limit, so a model whose result can outgrow a Text passes it through here
// to drop the bytes past kMax.
Bytes Cut(Bytes s) {
  if (s.size() > kMax) s.resize(kMax);
  return s;
}

Text RandomText(FuzzedDataProvider& in) {
  // Mostly short texts over a few letters, so that occurrences and digits are common.
  const bool small_alphabet = in.ConsumeBool();
  const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, kMax);
  Bytes s;
  for (std::size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
    const auto b = in.ConsumeIntegral<std::uint8_t>();
    // The literal holds 15 characters, so the index never reaches its closing NUL: byte 17 gives
    // index 2, '-'.
    s += small_alphabet ? "ab-+01789DFHBO."[b % 15] : static_cast<char>(b);
  }
  return Text::FromBytes(s);
}

// The error the last call recorded, taken off the registry.
ErrorClass Taken() {
  return TakeLastError();
}

// 1-based position of the first occurrence of sub in s at or after 0-based `from`, or 0.
std::size_t ModelFind(const Bytes& sub, const Bytes& s, std::size_t from = 0) {
  // std::string would find an empty string anywhere; by this rule it occurs nowhere, so
  // ReplaceSubStr with an empty SubStr must change nothing.
  if (sub.empty()) return 0;
  const std::size_t p = s.find(sub, from);
  return p == Bytes::npos ? 0 : p + 1;
}

// 1-based position of the n-th occurrence, or 0 when there are fewer or n is 0. One search's
// 1-based result is the next one's 0-based start, so occurrences may overlap: "aa" in "aaa" is
// found at 1, then at 2.
std::size_t ModelPos(const Bytes& sub, const Bytes& s, unsigned n) {
  std::size_t p = 0;
  for (unsigned k = 0; k < n; ++k) {
    p = ModelFind(sub, s, p);
    if (p == 0) return 0;
  }
  return p;
}

// Replaces sub_len bytes at 1-based p: "abcd" with p 2, sub_len 2 and "x" gives "axd". p must not
// be 0, as p - 1 would wrap; the min keeps the second substr from throwing past the end.
Bytes ModelReplaceAt(const Bytes& s, std::size_t p, std::size_t sub_len, const Bytes& with) {
  return Cut(s.substr(0, p - 1) + with + s.substr(std::min(s.size(), p - 1 + sub_len)));
}

// The number models spell out the default digits and suffixes, but the last case of OneCall puts
// random texts into Strings for the calls after it. Exact values are compared only while this
// holds.
bool DefaultTables() {
  const StringsRecord defaults;
  return Strings.RadixSuffixes == defaults.RadixSuffixes &&
         Strings.RadixDigits == defaults.RadixDigits;
}

// TextToNumber's steps over the default tables: optional sign, suffix letter, digits.
bool ModelNumber(const Bytes& text, std::int32_t& value) {
  Bytes t;
  for (const char c : text) t += static_cast<char>(UpCaseChar(static_cast<std::uint8_t>(c)));
  // The recursion takes any number of minus signs and then a plus, but a minus after a plus is no
  // digit: "--5" is 5, "-+5" is -5, "+-5" is refused.
  if (!t.empty() && t[0] == '-') {
    std::int32_t rest;
    if (!ModelNumber(t.substr(1), rest)) return false;
    // Negated as unsigned, since negating the lowest std::int32_t would overflow; here it comes
    // out as itself.
    value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(rest));
    return true;
  }
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  unsigned base = 10;
  // A text ending in a digit is decimal; else its last character must name the base: "101B" is 5,
  // "1FH" is 31, "1F" is refused. An empty text is refused, but "H" alone has no digits and gives
  // 0.
  if (t.empty() || t.back() < '0' || t.back() > '9') {
    const char suffix = t.empty() ? 0 : t.back();
    base = suffix == 'B' ? 2 : suffix == 'O' ? 8 : suffix == 'D' ? 10 : suffix == 'H' ? 16 : 0;
    if (!t.empty()) t.pop_back();
  }
  if (base == 0) return false;
  std::uint32_t v = 0;
  for (const char c : t) {
    const Bytes digits = "0123456789ABCDEF";
    const std::size_t d = digits.find(c);
    if (d == Bytes::npos || d >= base) return false;
    // Too large a number wraps modulo 2^32 and is not refused: "4294967295" ends as -1.
    v = v * base + static_cast<std::uint32_t>(d);
  }
  value = static_cast<std::int32_t>(v);
  return true;
}

// Takes only the bases 0, 2, 8, 10 and 16, which the caller sees to; base 1 would loop for ever on
// a nonzero value. Base 0 is decimal with its suffix written: 5 gives "5D" in base 0 and "5" in
// base 10, and -10 in base 16 gives "-AH".
Bytes ModelRadix(std::int32_t value, unsigned base) {
  const bool zero = base == 0;
  if (zero) base = 10;
  // Kept unsigned so that the lowest value has a magnitude too, 2147483648.
  std::uint32_t m =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  Bytes digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[m % base]);
    m /= base;
  } while (m != 0);
  if (zero) digits += 'D';
  if (base != 10) digits += base == 2 ? 'B' : base == 8 ? 'O' : 'H';
  return (value < 0 ? "-" : "") + digits;
}

void OneCall(FuzzedDataProvider& in) {
  // Drops any error still recorded: cases 6 and up never take theirs, and it would be charged to
  // this call.
  Taken();
  const Text s = RandomText(in);
  const Bytes bs = B(s);
  switch (in.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: {
      const auto beg = in.ConsumeIntegral<std::uint8_t>();
      const auto end = in.ConsumeIntegral<std::uint8_t>();
      const Text r = CopyFT(s, beg, end);
      if (beg > end) {
        Check(Taken() == kErrorBadCombination && r.empty(), "CopyFT BegP > EndP");
        break;
      }
      Check(Taken() == kErrorNone, "CopyFT error");
      // Positions are 1-based and inclusive, and a start of 0 counts as 1. With both 0 the length
      // end - first + 1 wraps round to 0, the empty text expected.
      const std::size_t first = beg < 1 ? 1 : beg;
      const Bytes want = first > bs.size() ? Bytes() : bs.substr(first - 1, end - first + 1);
      Check(B(r) == want, "CopyFT bytes");
      break;
    }
    case 1: {
      const auto just = in.ConsumeIntegral<std::int8_t>();
      const auto len = in.ConsumeIntegral<std::uint8_t>();
      const auto fill = in.ConsumeIntegral<std::uint8_t>();
      const Text r = StrJustify(s, just, len, fill);
      const ErrorClass e = Taken();
      // Length is tested ahead of the mode, so a call wrong in both must be recorded as too long.
      if (bs.size() > len) {
        Check(e == kErrorTextTooLong && B(r) == Bytes(len, '*'), "StrJustify too long");
      } else if (just != kJustifyLeft && just != kJustifyRight && just != kJustifyCenter) {
        Check(e == kErrorBadParameter && B(r) == Bytes(len, '*'), "StrJustify mode");
      } else {
        // Centring puts the odd fill byte behind the text: "ab" in a width of 5 has a gap of 3, 1
        // before and 2 after.
        const std::size_t gap = len - bs.size();
        const std::size_t before = just == kJustifyLeft ? 0 : just == kJustifyRight ? gap : gap / 2;
        const Bytes want = Bytes(before, static_cast<char>(fill)) + bs +
                           Bytes(gap - before, static_cast<char>(fill));
        Check(e == kErrorNone && B(r) == want, "StrJustify bytes");
      }
      break;
    }
    case 2: {
      const std::int32_t r = TextToNumber(s);
      const ErrorClass e = Taken();
      Check(e == kErrorNone || e == kErrorBadParameter, "TextToNumber class");
      if (e != kErrorNone) Check(r == 0, "TextToNumber fallback");
      if (DefaultTables()) {
        std::int32_t want = 0;
        const bool ok = ModelNumber(bs, want);
        // A failure inside a negated text still gives 0, and so the whole gives 0.
        Check(ok == (e == kErrorNone), "TextToNumber accepts");
        if (ok) Check(r == want, "TextToNumber value");
      }
      break;
    }
    case 3: {
      const auto value = in.ConsumeIntegral<std::int32_t>();
      const auto base = in.ConsumeIntegral<std::uint8_t>();
      const Text r = RadixText(value, base);
      const ErrorClass e = Taken();
      Check(e == kErrorNone || e == kErrorBadParameter, "RadixText class");
      if (e != kErrorNone) Check(r.empty(), "RadixText fallback");
      if (!DefaultTables()) break;
      const bool supported = base == 0 || base == 2 || base == 8 || base == 10 || base == 16;
      Check(supported == (e == kErrorNone), "RadixText bases");
      if (!supported) break;
      Check(B(r) == ModelRadix(value, base), "RadixText digits");
      // What RadixText writes, TextToNumber reads back.
      Check(TextToNumber(r) == value && Taken() == kErrorNone, "RadixText round trip");
      break;
    }
    case 4: {
      const Text sub = RandomText(in);
      const Text with = RandomText(in);
      const auto n = in.ConsumeIntegral<std::uint8_t>();
      const Text r = ReplaceSubStr(s, sub, with, n);
      const ErrorClass e = Taken();
      // A ChStr that contains SubStr must be refused whatever N is; replacing every "a" by "ab"
      // would never run out of matches.
      if (ModelFind(B(sub), B(with)) != 0) {
        Check(e == kErrorBadCombination && r.empty(), "ReplaceSubStr SubStr in ChStr");
        break;
      }
      Check(e == kErrorNone, "ReplaceSubStr error");
      Bytes want = bs;
      if (n == 0) {
        // Each search starts again from the front, so an occurrence that a replacement brings
        // together counts too: taking "ab" out of "aabb" leaves "ab", then nothing.
        while (const std::size_t p = ModelFind(B(sub), want))
          want = ModelReplaceAt(want, p, sub.size(), B(with));
      } else if (const std::size_t p = ModelPos(B(sub), bs, n)) {
        want = ModelReplaceAt(bs, p, sub.size(), B(with));
      }
      Check(B(r) == want, "ReplaceSubStr bytes");
      break;
    }
    case 5: {
      const Text sub = RandomText(in);
      const auto n = in.ConsumeIntegral<std::uint8_t>();
      const std::uint8_t r = PosInStr(sub, s, n);
      const ErrorClass e = Taken();
      if (n == 0) {
        Check(e == kErrorBadParameter && r == 0, "PosInStr N = 0");
        break;
      }
      Check(e == kErrorNone && r == ModelPos(B(sub), bs, n), "PosInStr position");
      break;
    }
    case 6: {
      const Text source = RandomText(in);
      const auto index = in.ConsumeIntegral<std::uint8_t>();
      // Index 0 inserts at the front as 1 does, and an index past the end appends: 9 on "abc"
      // gives 3.
      const std::size_t at = index < 1 ? 0 : std::min<std::size_t>(index - 1, bs.size());
      Check(B(InsertText(source, s, index)) == Cut(bs.substr(0, at) + B(source) + bs.substr(at)),
            "InsertText bytes");
      break;
    }
    case 7: {
      const auto index = in.ConsumeIntegral<std::uint8_t>();
      const auto count = in.ConsumeIntegral<std::uint8_t>();
      Bytes want = bs;
      // An index of 0 or past the end deletes nothing; erase itself stops a count that runs over
      // the end.
      if (count != 0 && index != 0 && index <= bs.size()) want.erase(index - 1, count);
      Check(B(DeleteText(s, index, count)) == want, "DeleteText bytes");
      break;
    }
    case 8: {
      const auto ch = in.ConsumeIntegral<std::uint8_t>();
      const std::size_t left = bs.find_first_not_of(static_cast<char>(ch));
      const std::size_t right = bs.find_last_not_of(static_cast<char>(ch));
      const Bytes want = left == Bytes::npos ? Bytes() : bs.substr(left, right - left + 1);
      Check(B(TrimChar(s, ch)) == want, "TrimChar bytes");
      Check(B(TrimLeftChar(s, ch)) == (left == Bytes::npos ? Bytes() : bs.substr(left)),
            "TrimLeftChar bytes");
      break;
    }
    case 9: {
      const Text up = UpperText(s), low = LowerText(s);
      Check(up.size() == s.size() && low.size() == s.size(), "case lengths");
      for (std::size_t i = 0; i < s.size(); ++i) {
        Check(UpCaseChar(low[i]) == UpCaseChar(s[i]), "case round trip");
        Check(IsLetter(s[i]) == (UpCaseChar(s[i]) != LoCaseChar(s[i])), "IsLetter");
      }
      break;
    }
    case 10: {
      const bool ends_in_backslash = !s.empty() && s.back() == '\\';
      const Text added = AddBackslash(s);
      // A full text has no room for the backslash: the cut keeps it as it was.
      Check(ends_in_backslash || s.size() == kMax ? added == s : B(added) == bs + '\\',
            "AddBackslash");
      Check(B(StripBackslash(s)) == (ends_in_backslash ? bs.substr(0, bs.size() - 1) : bs),
            "StripBackslash");
      const auto n = in.ConsumeIntegral<std::uint8_t>();
      Check(RepeatChar(n, 'x').size() == n && Spaces(n).size() == n, "RepeatChar");
      break;
    }
    default: {
      // The radix tables are library-wide settings a caller may set to anything.
      Strings.RadixSuffixes = RandomText(in);
      if (in.ConsumeBool()) Strings.RadixDigits = RandomText(in);
      break;
    }
  }
  // Each case breaks to here, so the guard is looked at after refused calls too.
  Check(!ErrorRegistry.InRegisterError, "RegisterError left its guard set");
}

}  // namespace

// libFuzzer calls this over and over in one process, so the units are reset before each input;
// within one input, radix tables set by one call stay for the next. RandomText's first draw takes
// a byte while one is left, so the loop ends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvern::ResetAllUnits();
  vantrel::SetErrorBox(false);
  FuzzedDataProvider in(data, size);
  while (in.remaining_bytes() > 0) OneCall(in);
  return 0;
}
