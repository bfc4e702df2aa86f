// Text utilities over code page 866 texts. Positions are 1-based.
#pragma once

#include <cstdint>

#include "base/cp866.h"
#include "base/text.h"

namespace vantrel {

// Justification modes of StrJustify and the input line.
inline constexpr std::int8_t kJustifyRight = -1;
inline constexpr std::int8_t kJustifyLeft = -2;
inline constexpr std::int8_t kJustifyCenter = -3;

// The library-wide radix tables (saved and restored with the screen state).
struct StringsRecord {
  Text RadixSuffixes = ".B.....O.D.....H"_cp866;  // suffix letter of base B at position B, or '.'
  Text RadixDigits = "0123456789ABCDEF"_cp866;    // digit of value D at position D + 1
};
extern StringsRecord Strings;
// The record back to its start values.
void ResetStrings();

Text CurrentDirText();
std::uint8_t UpCaseChar(std::uint8_t ch);
std::uint8_t LoCaseChar(std::uint8_t ch);
Text UpperText(const Text& s);
Text LowerText(const Text& s);
bool IsLetter(std::uint8_t ch);
Text RepeatChar(std::uint8_t count, std::uint8_t ch);
Text Spaces(std::uint8_t count);
Text StrJustify(const Text& s, std::int8_t just, std::uint8_t len, std::uint8_t fill);
Text TrimBlanks(const Text& s);
Text TrimChar(const Text& s, std::uint8_t ch);
Text TrimLeftChar(const Text& s, std::uint8_t ch);
Text TrimRightChar(const Text& s, std::uint8_t ch);
Text InsertText(const Text& source, const Text& s, std::uint8_t index);
Text DeleteText(const Text& s, std::uint8_t index, std::uint8_t count);
Text CopyFT(const Text& s, std::uint8_t beg_p, std::uint8_t end_p);
std::uint8_t PosInStr(const Text& sub_str, const Text& s, std::uint8_t n);
Text ReplaceSubStr(const Text& s, const Text& sub_str, const Text& ch_str, std::uint8_t n);
std::int32_t TextToNumber(const Text& s);
Text NumberText(std::int32_t value);
Text RadixText(std::int32_t value, std::uint8_t base);
Text StripBackslash(const Text& s);
Text AddBackslash(const Text& s);

}  // namespace vantrel
