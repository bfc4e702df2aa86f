/*
 * Checks the string helpers on byte strings of at most 255 characters in code page 866: case
 * mapping, padding, trimming, editing by position, and conversion between numbers and text.
 * Positions count from 1, while indexing a Text directly counts from 0. The number conversions
 * share two global tables, one of digits and one of base letters, which some tests replace, so the
 * fixture has to restore them. Failing calls return a substitute value and leave an error pending,
 * which ExpectError compares and takes.
 */
#include "support/strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "tests/common/support_fixture.h"

using namespace base;

namespace {

using namespace vantrel;
using test_support::QuietMachine;
using test_support::U;

using StringsTest = QuietMachine;

// Takes the bytes as they stand, whereas a _cp866 literal is converted from Unicode first. A char
// pointer ends at its first zero byte.
Text B(std::string_view bytes) {
  return Text::FromBytes(bytes);
}

// The case pairs of code page 866 from their Unicode meaning: Latin a-z and Cyrillic а-я.
// Ё ё and the other letters of 0xF0-0xF7 have no case mapping here.
std::uint8_t ExpectedUpper(std::uint8_t b) {
  // The step of 0x20 holds in Unicode but not throughout the code page, hence the detour: р is
  // 0xE0, U+0440, which becomes U+0420, Р, at 0x90.
  const char32_t cp = cp866::ToUnicode(b);
  if (cp >= U'a' && cp <= U'z') return static_cast<std::uint8_t>(cp - 0x20);
  if (cp >= U'а' && cp <= U'я') return static_cast<std::uint8_t>(cp866::FromUnicode(cp - 0x20));
  return b;
}
std::uint8_t ExpectedLower(std::uint8_t b) {
  const char32_t cp = cp866::ToUnicode(b);
  if (cp >= U'A' && cp <= U'Z') return static_cast<std::uint8_t>(cp + 0x20);
  if (cp >= U'А' && cp <= U'Я') return static_cast<std::uint8_t>(cp866::FromUnicode(cp + 0x20));
  return b;
}

TEST_F(StringsTest, CaseTablesOfCodePage866) {
  int letters = 0;
  for (int b = 0; b < 256; ++b) {
    const auto ch = static_cast<std::uint8_t>(b);
    EXPECT_EQ(UpCaseChar(ch), ExpectedUpper(ch)) << std::hex << b;
    EXPECT_EQ(LoCaseChar(ch), ExpectedLower(ch)) << std::hex << b;
    letters += IsLetter(ch);
  }
  // 26 Latin and 32 Cyrillic letters in two cases each; Ё and ё are not counted.
  EXPECT_EQ(letters, 52 + 64);
  EXPECT_EQ(UpCaseChar(0xF1), 0xF1);
  EXPECT_EQ(LoCaseChar(0xF0), 0xF0);
  EXPECT_FALSE(IsLetter(0xF0));
  EXPECT_FALSE(IsLetter(0xF1));
  EXPECT_EQ(U(UpperText("Привет, world! ёЁ рп"_cp866)), "ПРИВЕТ, WORLD! ёЁ РП");
  EXPECT_EQ(U(LowerText("ПРИВЕТ, WORLD! ёЁ РП"_cp866)), "привет, world! ёЁ рп");
  ExpectNoError();
}

TEST_F(StringsTest, RepeatAndSpaces) {
  EXPECT_TRUE(RepeatChar(0, 'x').empty());
  EXPECT_EQ(RepeatChar(3, 0xCD), B("\xCD\xCD\xCD"));
  EXPECT_EQ(RepeatChar(255, 'z').size(), 255u);
  EXPECT_EQ(Spaces(4), B("    "));
}

TEST_F(StringsTest, StrJustify) {
  // Centring puts the smaller half of an odd filling on the left: "ab" in 5 leaves 3, so 1 goes
  // before and 2 after.
  const struct {
    const char* s;
    std::int8_t just;
    std::uint8_t len;
    const char* expected;
  } cases[] = {
      {"abc", kJustifyLeft, 3, "abc"},     {"abc", kJustifyRight, 3, "abc"},
      {"abc", kJustifyCenter, 3, "abc"},   {"ab", kJustifyCenter, 5, "-ab--"},
      {"ab", kJustifyCenter, 6, "--ab--"}, {"ab", kJustifyLeft, 5, "ab---"},
      {"ab", kJustifyRight, 5, "---ab"},   {"", kJustifyCenter, 1, "-"},
      {"", kJustifyLeft, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrJustify(B(c.s), c.just, c.len, '-'), B(c.expected)) << c.s << " " << int{c.just};
  ExpectNoError();
}

TEST_F(StringsTest, StrJustifyFailuresGiveAsterisks) {
  EXPECT_EQ(StrJustify(B("abcdef"), kJustifyLeft, 4, ' '), B("****"));
  ExpectError(kErrorTextTooLong, "( StrJustify : строка длиннее Len )"_cp866);
  EXPECT_EQ(StrJustify(B("ab"), 0, 4, ' '), B("****"));
  ExpectError(kErrorBadParameter, "( StrJustify : неизвестный режим )"_cp866);
  // The length is tested before the mode.
  EXPECT_EQ(StrJustify(B("abcdef"), 5, 3, ' '), B("***"));
  ExpectError(kErrorTextTooLong, "( StrJustify : строка длиннее Len )"_cp866);
}

TEST_F(StringsTest, Trimming) {
  EXPECT_EQ(TrimBlanks(B("  a b  ")), B("a b"));
  EXPECT_EQ(TrimBlanks(B("    ")), B(""));
  EXPECT_EQ(TrimChar(B("xxaxx"), 'x'), B("a"));
  EXPECT_EQ(TrimLeftChar(B("00120"), '0'), B("120"));
  EXPECT_EQ(TrimRightChar(B("00120"), '0'), B("0012"));
  // The whole run of trailing characters goes, unlike StripBackslash, which takes off one.
  EXPECT_EQ(TrimRightChar(B("C:\\\\"), '\\'), B("C:"));
  EXPECT_EQ(TrimLeftChar(B(""), ' '), B(""));
}

TEST_F(StringsTest, InsertText) {
  // The text goes in before the character at the index. Index 0 acts as 1, and an index past the
  // end appends.
  const struct {
    const char* source;
    const char* s;
    std::uint8_t index;
    const char* expected;
  } cases[] = {
      {"XY", "abc", 0, "XYabc"}, {"XY", "abc", 1, "XYabc"},   {"XY", "abc", 2, "aXYbc"},
      {"XY", "abc", 4, "abcXY"}, {"XY", "abc", 200, "abcXY"}, {"", "abc", 2, "abc"},
      {"XY", "", 1, "XY"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InsertText(B(c.source), B(c.s), c.index), B(c.expected)) << int{c.index};
  // 254 + 2 is one too many, so the last 'a' is cut off and the inserted text stays whole.
  const Text long_text = InsertText(B("XY"), Text::Repeat(254, 'a'), 1);
  EXPECT_EQ(long_text.size(), 255u);
  EXPECT_EQ(long_text[0], 'X');
  EXPECT_EQ(long_text[1], 'Y');
  EXPECT_EQ(long_text[254], 'a');
}

TEST_F(StringsTest, DeleteText) {
  // Index 0 deletes nothing, although InsertText takes it as 1. A count past the end stops at the
  // end; in the last row 1 + 255 is 256, which no longer fits in a byte.
  const struct {
    std::uint8_t index;
    std::uint8_t count;
    const char* expected;
  } cases[] = {
      {2, 2, "adef"},   {1, 1, "bcdef"}, {0, 2, "abcdef"}, {2, 0, "abcdef"},
      {7, 1, "abcdef"}, {6, 1, "abcde"}, {4, 200, "abc"},  {1, 255, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeleteText(B("abcdef"), c.index, c.count), B(c.expected))
        << int{c.index} << "," << int{c.count};
}

// Both numbers are positions and both ends are included. A start past the text gives an empty
// result without an error; only a start greater than the end is reported.
TEST_F(StringsTest, CopyFT) {
  EXPECT_EQ(CopyFT(B("abcdef"), 3, 3), B("c"));
  EXPECT_EQ(CopyFT(B("abc"), 2, 10), B("bc"));
  EXPECT_EQ(CopyFT(B("abc"), 5, 10), B(""));
  EXPECT_EQ(CopyFT(B("abc"), 1, 3), B("abc"));
  EXPECT_EQ(CopyFT(B("abc"), 0, 2), B("ab"));
  ExpectNoError();
  EXPECT_EQ(CopyFT(B("abcdef"), 4, 3), B(""));
  ExpectError(kErrorBadCombination, "( CopyFT : BegP больше чем EndP )"_cp866);
}

TEST_F(StringsTest, PosInStrCountsOverlappingOccurrences) {
  // The third number picks the occurrence, and the search for the next one resumes a single
  // character later: "aa" is found in "aaaa" at 1, 2 and 3. A result of 0 means not found.
  const struct {
    const char* sub;
    const char* s;
    std::uint8_t n;
    std::uint8_t expected;
  } cases[] = {
      {"aa", "aaaa", 1, 1},  {"aa", "aaaa", 2, 2}, {"aa", "aaaa", 3, 3}, {"aa", "aaaa", 4, 0},
      {"x", "abc", 1, 0},    {"x", "abc", 2, 0},   {"", "abc", 1, 0},    {"bc", "abcabc", 2, 5},
      {"abcd", "abc", 1, 0}, {"c", "abc", 1, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PosInStr(B(c.sub), B(c.s), c.n), c.expected)
        << c.sub << " in " << c.s << " #" << int{c.n};
  ExpectNoError();
  EXPECT_EQ(PosInStr(B("a"), B("abc"), 0), 0);
  ExpectError(kErrorBadParameter, "( В вызове PosInStr N равно 0 )"_cp866);
}

TEST_F(StringsTest, ReplaceSubStr) {
  // N of 0 replaces every occurrence, any other N just that one. With rescanning, "xaab" becomes
  // "xab" and then "xb".
  const struct {
    const char* s;
    const char* sub;
    const char* ch;
    std::uint8_t n;
    const char* expected;
  } cases[] = {
      {"B800H", "H", "", 0, "B800"},     {"a.b.c", ".", "\\", 0, "a\\b\\c"},
      {"a.b.c", ".", "--", 2, "a.b--c"}, {"a.b.c", ".", "--", 3, "a.b.c"},
      {"aaa", "aa", "b", 0, "ba"},       {"abc", "", "x", 0, "abc"},
      {"xaab", "ab", "b", 0, "xb"},  // each pass rescans from the start
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceSubStr(B(c.s), B(c.sub), B(c.ch), c.n), B(c.expected))
        << c.s << " " << c.sub << "->" << c.ch;
  ExpectNoError();
  // Full replacement would need 400 bytes. Once 255 are reached, each further step pushes a byte
  // off the end, until no full stop is left.
  const Text grown = ReplaceSubStr(Text::Repeat(200, '.'), B("."), B("xy"), 0);
  EXPECT_EQ(grown.size(), 255u);
  EXPECT_EQ(grown.view().find('.'), std::string_view::npos)
      << "the cut at 255 bytes does not stop the replacing";

  // The new text contains the one sought, so rescanning would find a fresh match for ever; the
  // call is refused instead.
  EXPECT_EQ(ReplaceSubStr(B("banana"), B("a"), B("ab"), 0), B(""));
  ExpectError(kErrorBadCombination, "( SubStr содержится в ChStr )"_cp866);
}

TEST_F(StringsTest, TextToNumber) {
  // The last character names the base if it is a letter, otherwise the base is 10. So "1B" is
  // binary 1 while "1BH" is 16 + 11 = 27. Each minus flips the sign, and a suffix without digits
  // gives 0.
  const struct {
    const char* s;
    std::int32_t expected;
  } cases[] = {
      {"FFH", 255},
      {"1BH", 27},
      {"101B", 5},
      {"17O", 15},
      {"123", 123},
      {"123D", 123},
      {"ffh", 255},
      {"-10H", -16},
      {"+42", 42},
      {"1B", 1},
      {"H", 0},
      {"0", 0},
      {"B800H", 0xB800},
      {"--5", 5},
      {"7fffffffh", INT_MAX},
      {"-2147483648", INT_MIN},
      {"FFFFFFFFH", -1},
      {"4294967296", 0},  // wraps
  };
  for (const auto& c : cases) EXPECT_EQ(TextToNumber(B(c.s)), c.expected) << c.s;
  ExpectNoError();
}

TEST_F(StringsTest, TextToNumberFailures) {
  // An unknown last character is a wrong base, a character the base does not have is a wrong
  // digit: 2 in "12B", 8 in "8O". Leading blanks are not skipped.
  const struct {
    const char* s;
    Text message;
  } cases[] = {
      {"", "( неизвестная система счисления )"_cp866},
      {"12X", "( неизвестная система счисления )"_cp866},
      {"-", "( неизвестная система счисления )"_cp866},
      {"5.", "( неизвестная система счисления )"_cp866},  // a full stop names no base
      {"12B", "( неизвестная цифра )"_cp866},
      {"1G0", "( неизвестная цифра )"_cp866},
      {"8O", "( неизвестная цифра )"_cp866},
      {" 12", "( неизвестная цифра )"_cp866},
  };
  static int reports = 0;
  ErrorRegistry.ErrorHook = [](ErrorClass&, Text&) { ++reports; };
  for (const auto& c : cases) {
    reports = 0;
    EXPECT_EQ(TextToNumber(B(c.s)), 0) << c.s;
    EXPECT_EQ(reports, 1) << c.s << ": one report, no other failure before it";
    ExpectError(kErrorBadParameter, c.message);
  }
}

// Reading a number changes the settings themselves: after one call both tables are in upper case.
TEST_F(StringsTest, TextToNumberUpperCasesTheRadixTablesInPlace) {
  Strings.RadixSuffixes = B(".b.....o.d.....h");
  Strings.RadixDigits = B("0123456789abcdef");
  EXPECT_EQ(TextToNumber(B("Ah")), 10);
  EXPECT_EQ(Strings.RadixSuffixes, B(".B.....O.D.....H"));
  EXPECT_EQ(Strings.RadixDigits, B("0123456789ABCDEF"));
}

TEST_F(StringsTest, RadixTablesAreSettings) {
  Strings.RadixSuffixes = B(".B.....Q.D.....X");
  EXPECT_EQ(RadixText(255, 16), B("FFX"));
  EXPECT_EQ(RadixText(8, 8), B("10Q"));
  EXPECT_EQ(TextToNumber(B("17Q")), 15);
  // The place in the table is the base, so a full stop in the 16th place switches base 16 off.
  Strings.RadixSuffixes = B(".B.....O.D......");
  EXPECT_EQ(RadixText(255, 16), B(""));
  ExpectError(kErrorBadParameter, "( недопустимая система счисления )"_cp866);
}

TEST_F(StringsTest, RadixText) {
  // Base 0 means decimal with the suffix, base 10 decimal without it. The magnitude of INT_MIN,
  // 2147483648, does not fit in 32 signed bits and must still print correctly.
  const struct {
    std::int32_t value;
    std::uint8_t base;
    const char* expected;
  } cases[] = {
      {255, 16, "FFH"},
      {5, 2, "101B"},
      {8, 8, "10O"},
      {123, 0, "123D"},
      {-255, 16, "-FFH"},
      {0, 16, "0H"},
      {0, 10, "0"},
      {-7, 0, "-7D"},
      {INT_MAX, 16, "7FFFFFFFH"},
      {INT_MIN, 10, "-2147483648"},
      {INT_MIN, 16, "-80000000H"},
      {0xB800, 16, "B800H"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RadixText(c.value, c.base), B(c.expected)) << c.value << " base " << int{c.base};
  EXPECT_EQ(NumberText(-1234), B("-1234"));
  EXPECT_EQ(NumberText(0), B("0"));
  ExpectNoError();
}

TEST_F(StringsTest, RadixTextRefusesUnsupportedBases) {
  // 17 and 255 lie beyond the table's 16 places; the others meet a full stop in it.
  for (const std::uint8_t base : {1, 3, 7, 9, 15, 17, 255}) {
    EXPECT_EQ(RadixText(12, base), B("")) << int{base};
    ExpectError(kErrorBadParameter, "( недопустимая система счисления )"_cp866);
  }
  // A letter for base 1 would make the division never end; it is refused all the same.
  Strings.RadixSuffixes = B("XB.....O.D.....H");
  EXPECT_EQ(RadixText(12, 1), B(""));
  ExpectError(kErrorBadParameter, "( недопустимая система счисления )"_cp866);
}

// Base 10 writes no suffix and still reads back, because a final digit means decimal.
TEST_F(StringsTest, RadixTextAndTextToNumberAgree) {
  for (const std::int32_t value : {0, 1, -1, 27, 4096, -65535, 123456789, INT_MAX, INT_MIN})
    for (const std::uint8_t base : {0, 2, 8, 10, 16})
      EXPECT_EQ(TextToNumber(RadixText(value, base)), value) << value << " base " << int{base};
  ExpectNoError();
}

TEST_F(StringsTest, Backslashes) {
  EXPECT_EQ(AddBackslash(B("")), B("\\"));
  EXPECT_EQ(AddBackslash(B("C:\\")), B("C:\\"));
  EXPECT_EQ(AddBackslash(B("C:\\DOS")), B("C:\\DOS\\"));
  EXPECT_EQ(StripBackslash(B("\\\\")), B("\\"));
  EXPECT_EQ(StripBackslash(B("C:\\DOS\\")), B("C:\\DOS"));
  EXPECT_EQ(StripBackslash(B("C:")), B("C:"));
  EXPECT_EQ(StripBackslash(B("")), B(""));
}

}  // namespace
