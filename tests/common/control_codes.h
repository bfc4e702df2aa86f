// What a message on standard error must not hold: anything a terminal may act on besides the
// line end.
#pragma once

#include <cstdint>
#include <string_view>

namespace test_support {

// A C0 code other than the line end, DEL, a C1 code (U+0080-U+009F, or a lone byte 80h-9Fh that
// 8-bit terminals take for one), or a byte that cannot start UTF-8.
inline bool HasControlCodes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n') || b == 0x7F) return true;
      continue;
    }
    if (b < 0xC2 || b > 0xF4) return true;  // a lone continuation byte, or an overlong lead
    if (b == 0xC2 && i + 1 < text.size() && static_cast<std::uint8_t>(text[i + 1]) <= 0x9F)
      return true;
    const std::size_t extra = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    for (std::size_t k = 1; k <= extra; ++k)
      if (i + k >= text.size() || (static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80)
        return true;
    i += extra;
  }
  return false;
}

}  // namespace test_support
