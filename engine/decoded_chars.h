// The byte each character of the Unicode forms becomes when they are decoded
// (engine/char_decoder.h): code page 866's numbering, so that code page 866 and the decoded
// forms share their classes and their writing. ASCII is itself; А-Я а-я and the extended
// letters code page 866 has are its bytes (80-AF and E0-EF; F0-F7 Ё ё Є є Ї ї Ў ў, FC №); the
// four extended letters it lacks take F8 І, F9 і, FA Ґ, FB ґ. Code page 866's own characters
// there (° ∙ · √) are members of no class, so a decoded F8-FB in a run is always one of the
// letters. Every other character becomes kNoClassChar.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/cp866.h"
#include "engine/cyrillic_code_pages.h"
#include "engine/decode_types.h"

namespace tolvern {

// The extended letters code page 866 lacks, and the byte the first of them takes.
inline constexpr char32_t kLettersBeyondCp866[] = {U'І', U'і', U'Ґ', U'ґ'};
inline constexpr unsigned kFirstByteBeyondCp866 = 0xF8;

// The code point a decoded byte stands for (code page 866's, but for F8-FB).
constexpr char32_t DecodedCodePoint(std::uint8_t byte) {
  const unsigned beyond = byte - kFirstByteBeyondCp866;
  return beyond < std::size(kLettersBeyondCp866) ? kLettersBeyondCp866[beyond]
                                                 : base::cp866::ToUnicode(byte);
}

// Whether a code point is a member of some class of the Unicode forms: ASCII, А-Я а-я and the
// extended letters. The rest are decoded to kNoClassChar.
constexpr bool IsDecodedMember(char32_t cp) {
  return cp < 0x80 || IsBasicCyrillicLetter(cp) || IsExtendedCyrillicChar(cp);
}

namespace decoded_chars_detail {

constexpr std::uint8_t Search(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  if (!IsDecodedMember(cp)) return kNoClassChar;
  for (unsigned b = 0x80; b < 256; ++b)
    if (DecodedCodePoint(static_cast<std::uint8_t>(b)) == cp) return static_cast<std::uint8_t>(b);
  return kNoClassChar;
}

}  // namespace decoded_chars_detail

// Every member but № lies below U+04C0: ASCII, and the Cyrillic block UTF-8 writes with the lead
// bytes D0-D2 (U+0400-U+04BF). kLowDecodedBytes[extended][cp] is the decoded byte of each code
// point below it, with the extended letters (kClassExtended) or without them, when they are
// outsiders like any other character; and one kNoClassChar more, for those above.
inline constexpr char32_t kCyrillicBlockFirst = 0x400;
inline constexpr char32_t kLowCodePoints = 0x4C0;
inline constexpr std::array<std::array<std::uint8_t, kLowCodePoints + 1>, 2> kLowDecodedBytes = [] {
  std::array<std::array<std::uint8_t, kLowCodePoints + 1>, 2> bytes{};
  for (char32_t cp = 0; cp <= kLowCodePoints; ++cp) {
    bytes[1][cp] = cp < kLowCodePoints ? decoded_chars_detail::Search(cp) : kNoClassChar;
    bytes[0][cp] = IsExtendedCyrillicChar(cp) ? kNoClassChar : bytes[1][cp];
  }
  return bytes;
}();
// The one member above them.
inline constexpr char32_t kNumeroSign = U'№';
inline constexpr std::uint8_t kNumeroByte = decoded_chars_detail::Search(kNumeroSign);

// The decoded byte of a code point, with the extended letters or without them. Without a
// branch: the units of bytes that are no text come in no order.
constexpr std::uint8_t DecodedByteOf(char32_t cp, bool extended) {
  const std::uint8_t low = kLowDecodedBytes[extended][cp < kLowCodePoints ? cp : kLowCodePoints];
  return extended && cp == kNumeroSign ? kNumeroByte : low;
}

// Every member has a byte of its own that stands for it alone, and without the extended
// letters only А-Я а-я have theirs.
static_assert([] {
  for (char32_t cp = 0; cp <= kLowCodePoints; ++cp) {
    const char32_t c = cp < kLowCodePoints ? cp : kNumeroSign;
    const std::uint8_t b = DecodedByteOf(c, true);
    if (IsDecodedMember(c) != (b != kNoClassChar)) return false;
    if (b != kNoClassChar && DecodedCodePoint(b) != c) return false;
    if (DecodedByteOf(c, false) != (IsExtendedCyrillicChar(c) ? kNoClassChar : b)) return false;
  }
  return true;
}());
// The bytes beyond code page 866 are those where its characters are in no class, and the
// letters they take are just those it lacks.
static_assert([] {
  for (std::size_t k = 0; k < std::size(kLettersBeyondCp866); ++k) {
    const auto b = static_cast<std::uint8_t>(kFirstByteBeyondCp866 + k);
    if (IsDecodedMember(base::cp866::ToUnicode(b))) return false;
    if (base::cp866::FromUnicode(kLettersBeyondCp866[k]) != -1) return false;
  }
  return true;
}());
static_assert(DecodedByteOf(U'Ё', true) == 0xF0 && DecodedByteOf(U'ў', true) == 0xF7 &&
              DecodedByteOf(U'І', true) == 0xF8 && DecodedByteOf(U'ґ', true) == 0xFB &&
              DecodedByteOf(U'№', true) == 0xFC && DecodedByteOf(U'я', true) == 0xEF &&
              DecodedByteOf(U'Ѐ', true) == kNoClassChar &&
              DecodedByteOf(0xFF, true) == kNoClassChar);

}  // namespace tolvern
