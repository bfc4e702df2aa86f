// Text utilities over code page 866 texts. Positions are 1-based.
#pragma once

#include <cstdint>

#include "base/cp866.h"
#include "base/text.h"

namespace vantrel {

using base::operator""_cp866;

// Justification modes of StrJustify and the input line.
inline constexpr std::int8_t kJustifyRight = -1;
inline constexpr std::int8_t kJustifyLeft = -2;
inline constexpr std::int8_t kJustifyCenter = -3;

// The library-wide radix tables (saved and restored with the screen state).
struct StringsRecord {
  base::Text RadixSuffixes =
      ".B.....O.D.....H"_cp866;  // suffix letter of base B at position B, or '.'
  base::Text RadixDigits = "0123456789ABCDEF"_cp866;  // digit of value D at position D + 1
};
extern StringsRecord Strings;
// The record back to its start values.
void ResetStrings();

base::Text CurrentDirText();
std::uint8_t UpCaseChar(std::uint8_t ch);
std::uint8_t LoCaseChar(std::uint8_t ch);
base::Text UpperText(const base::Text& s);
base::Text LowerText(const base::Text& s);
bool IsLetter(std::uint8_t ch);
base::Text RepeatChar(std::uint8_t count, std::uint8_t ch);
base::Text Spaces(std::uint8_t count);
base::Text StrJustify(const base::Text& s, std::int8_t just, std::uint8_t len, std::uint8_t fill);
base::Text TrimBlanks(const base::Text& s);
base::Text TrimChar(const base::Text& s, std::uint8_t ch);
base::Text TrimLeftChar(const base::Text& s, std::uint8_t ch);
base::Text TrimRightChar(const base::Text& s, std::uint8_t ch);
base::Text InsertText(const base::Text& source, const base::Text& s, std::uint8_t index);
base::Text DeleteText(const base::Text& s, std::uint8_t index, std::uint8_t count);
base::Text CopyFT(const base::Text& s, std::uint8_t beg_p, std::uint8_t end_p);
std::uint8_t PosInStr(const base::Text& sub_str, const base::Text& s, std::uint8_t n);
base::Text ReplaceSubStr(const base::Text& s, const base::Text& sub_str, const base::Text& ch_str,
                         std::uint8_t n);
std::int32_t TextToNumber(const base::Text& s);
base::Text NumberText(std::int32_t value);
base::Text RadixText(std::int32_t value, std::uint8_t base);
base::Text StripBackslash(const base::Text& s);
base::Text AddBackslash(const base::Text& s);

}  // namespace vantrel
