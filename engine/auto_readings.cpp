/*
 * Works out which bytes can stand in a run under each reading, and recognises single UTF-8
 * letters. MakeAutoReadings fills the per-byte reading bits first, then derives the member table
 * from them and adds the bytes of the UTF-8 letters. LetterAt goes the other way, from bytes to a
 * code point, and applies the same class test.
 */
#include "engine/auto_readings.h"

#include "engine/decoded_chars.h"
#include "engine/scan_types.h"

namespace tolvern {

namespace {

bool IsClassLetter(const AutoReadings& r, char32_t cp) {
  return (r.cyrillic && IsBasicCyrillicLetter(cp)) || (r.extended && IsExtendedCyrillicChar(cp));
}

// The UTF-8 bytes of a code point below U+10000.
std::size_t Utf8Of(char32_t cp, std::uint8_t* out) {
  // U+0490 gives D2 90; U+2116 takes the three-byte branch below and gives E2 84 96.
  if (cp < 0x800) {
    out[0] = static_cast<std::uint8_t>(0xC0 | cp >> 6);
    out[1] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<std::uint8_t>(0xE0 | cp >> 12);
  out[1] = static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
  return 3;
}

}  // namespace

AutoReadings MakeAutoReadings(std::int32_t class_flags) {
  AutoReadings r;
  r.cyrillic = (class_flags & kClassCyrillic) != 0;
  r.extended = (class_flags & kClassExtended) != 0;
  const ClassTable ascii = EncodingClassTable(Encoding::kAscii, class_flags);
  for (unsigned b = 0; b < 0x80; ++b)
    if (ascii.Contains(static_cast<std::uint8_t>(b))) r.of[b] = kEveryReading;
  // A byte gathers one bit for each page that has a letter of the classes there, and stays 0 when
  // none has.
  for (unsigned b = 0x80; b < 256; ++b)
    for (const CyrillicCodePage page : kEveryCyrillicCodePage)
      if (IsClassLetter(r, CyrillicCodePoint(page, static_cast<std::uint8_t>(b))))
        r.of[b] = static_cast<std::uint8_t>(r.of[b] | CodePageBit(page));
  for (unsigned b = 0; b < 256; ++b)
    if (r.of[b] != 0) r.members.Add(static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b));
  // Every UTF-8 letter's bytes: the Cyrillic block's (Ґ ґ are U+0490 U+0491) and №'s.
  const auto add_utf8 = [&](char32_t cp) {
    if (!IsClassLetter(r, cp)) return;
    std::uint8_t bytes[3];
    const std::size_t n = Utf8Of(cp, bytes);
    for (std::size_t k = 0; k < n; ++k) r.members.Add(bytes[k], bytes[k]);
  };
  for (char32_t cp = kCyrillicBlockFirst; cp < kLowCodePoints; ++cp) add_utf8(cp);
  add_utf8(kNumeroSign);
  return r;
}

std::size_t AutoReadings::LetterAt(const std::uint8_t* bytes, std::size_t available,
                                   std::uint8_t& char_byte) const {
  // At least one byte must be available: the first is read before `available` is looked at.
  const unsigned lead = bytes[0];
  std::size_t length;
  // C0 and C1 are left out, as they could begin only overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead == 0xE2)  // № alone among the letters has three
    length = 3;
  else
    return 0;
  char32_t cp = lead & (length == 2 ? 0x1F : 0x0F);
  for (std::size_t k = 1; k < length; ++k) {
    // A lead byte alone gives kMoreBytes even if no letter of the classes begins with it, since
    // the class test needs the whole code point.
    if (k >= available) return kMoreBytes;
    if ((bytes[k] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (bytes[k] & 0x3F);
  }
  if (!IsClassLetter(*this, cp)) return 0;
  // `char_byte` is written only here, so it keeps its old value when 0 or kMoreBytes is returned.
  char_byte = DecodedByteOf(cp, extended);
  return length;
}

}  // namespace tolvern
