// Text written in an encoding, for the engine's tests: what a source in that encoding holds.
#pragma once

#include <string>
#include <vector>

#include "engine/encoding.h"
#include "tests/engine/text_scan_reference.h"

namespace encoded_text {

using tolvern::Encoding;

// `text` in the encoding; a code point it cannot hold becomes one of its non-letters.
inline std::string Encode(Encoding e, const std::u32string& text) {
  // Built by appending, so the result may hold NUL bytes: its length is size(), not the first NUL.
  std::string out;
  for (const char32_t c : text) {
    switch (e) {
      case Encoding::kUtf8:
        if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (c < 0x800) {
          // Shifts bind tighter than |, so no parentheses are needed: U+0424 gives 0xC0 \| 0x10 =
          // 0xD0, then 0x80 \| 0x24 = 0xA4.
          out += static_cast<char>(0xC0 | c >> 6);
          out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
          out += static_cast<char>(0xE0 | c >> 12);
          out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
          out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
          out += static_cast<char>(0xF0 | c >> 18);
          out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
          out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
          out += static_cast<char>(0x80 | (c & 0x3F));
        }
        break;
      case Encoding::kUtf32Le:
      case Encoding::kUtf32Be:
        for (int k = 0; k < 4; ++k) {
          // Big-endian sends bits 24-31 first and little-endian bits 0-7, so the same four steps
          // serve both orders.
          const int shift = e == Encoding::kUtf32Be ? 24 - 8 * k : 8 * k;
          out += static_cast<char>(c >> shift & 0xFF);
        }
        break;
      case Encoding::kAscii16Le:
      case Encoding::kAscii16Be:
      case Encoding::kAscii32Le:
      case Encoding::kAscii32Be: {
        // strings' units hold ASCII; anything else becomes a control character.
        const unsigned width = e == Encoding::kAscii16Le || e == Encoding::kAscii16Be ? 2 : 4;
        const bool big = e == Encoding::kAscii16Be || e == Encoding::kAscii32Be;
        std::string unit(width, '\0');
        // The other bytes of the unit stay zero; the character goes last in a big-endian unit and
        // first in a little-endian one.
        unit[big ? width - 1 : 0] = static_cast<char>(c < 0x80 ? c : 0x01);
        out += unit;
        break;
      }
      case Encoding::kUtf16Le:
      case Encoding::kUtf16Be: {
        std::vector<char32_t> units;
        if (c < 0x10000) {
          units = {c};
        } else {
          // A code point past U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
          // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
          units = {0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF)};
        }
        for (const char32_t u : units) {
          const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
          out += e == Encoding::kUtf16Le ? std::string{lo, hi} : std::string{hi, lo};
        }
        break;
      }
      default: {
        std::uint8_t found = 0x01;
        // The byte is found by decoding all 256 values; if two decode to the same character, the
        // higher one is kept.
        for (unsigned b = 0; b < 256; ++b)
          if (text_scan_reference::ByteCodePoint(e, static_cast<std::uint8_t>(b)) == c)
            found = static_cast<std::uint8_t>(b);
        // An unmatched character below 0x80 keeps 0x01, while one from 0x80 up gets a high byte
        // chosen by encoding.
        if (c >= 0x80 && found == 0x01)  // a byte of no letter
          found = e == Encoding::kKoi8R ? 0x80 : e == Encoding::kCp866 ? 0xB0 : 0x98;
        out += static_cast<char>(found);
      }
    }
  }
  return out;
}

}  // namespace encoded_text
