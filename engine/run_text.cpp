#include "engine/run_text.h"

#include <array>

namespace tolvern {

namespace {

struct Utf8Pair {
  std::array<std::array<std::uint8_t, 2>, 256> bytes{};
};

// Code page 866 А-Я а-п at 0x80-0xAF are U+0410-U+043F, р-я at 0xE0-0xEF U+0440-U+044F; the
// other bytes above 0x7F stand in no run, and are left 0.
constexpr Utf8Pair MakeLetters() {
  Utf8Pair t;
  for (unsigned b = 0x80; b < 256; ++b) {
    unsigned cp = 0;
    if (b < 0xB0) cp = 0x410 + (b - 0x80);
    if (b >= 0xE0 && b < 0xF0) cp = 0x440 + (b - 0xE0);
    if (cp != 0)
      t.bytes[b] = {static_cast<std::uint8_t>(0xC0 | cp >> 6),
                    static_cast<std::uint8_t>(0x80 | (cp & 0x3F))};
  }
  return t;
}

constexpr Utf8Pair kLetters = MakeLetters();

}  // namespace

std::uint8_t* PutUtf8OfCp866(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    // ASCII eight at a time.
    if (i + 8 <= count) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      if ((word & 0x8080808080808080u) == 0) {
        std::memcpy(out, &word, 8);
        out += 8;
        i += 8;
        continue;
      }
    }
    const std::uint8_t b = bytes[i++];
    if (b < 0x80) {
      *out++ = b;
    } else if (kLetters.bytes[b][0] == 0) {
      *out++ = '?';
    } else {
      out[0] = kLetters.bytes[b][0];
      out[1] = kLetters.bytes[b][1];
      out += 2;
    }
  }
  return out;
}

std::uint8_t* PutNumber(std::uint8_t* out, std::uint64_t value, unsigned base, unsigned width) {
  char digits[24];
  unsigned n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  for (unsigned i = n; i < width; ++i) *out++ = ' ';
  while (n > 0) *out++ = static_cast<std::uint8_t>(digits[--n]);
  return out;
}

}  // namespace tolvern
