// Code page 866 and the `_cp866` literal.
//
// Source files are UTF-8. A literal written "Поиск по "_cp866 is turned into code page 866 bytes
// while compiling; a character that code page 866 has no code for, or a literal longer than 255
// bytes, stops the compilation. Control codes 0x00-0x1F and 0x7F stand for themselves, so
// "\r\n"_cp866 and "\x07"_cp866 give those bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"

namespace base::cp866 {

// Unicode code point of every byte 0x80-0xFF in code page 866.
inline constexpr std::array<char32_t, 128> kHighHalf = {
    // 0x80-0x9F: А-Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0-0xAF: а-п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0-0xDF: shades, box drawing, blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0-0xEF: р-я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0-0xFF
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

// Unicode code point of a code page 866 byte (0x00-0x7F map to themselves).
constexpr char32_t ToUnicode(std::uint8_t byte) {
  return byte < 0x80 ? char32_t{byte} : kHighHalf[byte - 0x80];
}

// The code page 866 byte of a code point, or -1 when there is none.
constexpr int FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for a malformed sequence.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<std::uint8_t>(s[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<std::uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<std::uint8_t>(s[i++]) & 0x3F);
  }
  return cp;
}

// UTF-8 conversions for names, dumps and messages. FromUtf8 replaces characters that have
// no code with `replacement`.
inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// `exact`, when given, tells whether every character had a code.
inline std::string FromUtf8(std::string_view utf8, char replacement = '?', bool* exact = nullptr) {
  std::string out;
  out.reserve(utf8.size());
  bool all = true;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const int code = FromUnicode(DecodeUtf8(utf8, i));
    all = all && code >= 0;
    out += code < 0 ? replacement : static_cast<char>(code);
  }
  if (exact != nullptr) *exact = all;
  return out;
}

inline std::string ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) AppendUtf8(out, ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

inline std::string ToUtf8(const Text& text) {
  return ToUtf8(text.view());
}

// A UTF-8 string literal checked and converted while compiling.
template <std::size_t N>
struct Literal {
  std::array<std::uint8_t, N> bytes{};
  std::size_t size = 0;

  consteval Literal(const char (&utf8)[N]) {
    const std::string_view s(utf8, N - 1);
    std::size_t i = 0;
    while (i < s.size()) {
      const int code = FromUnicode(DecodeUtf8(s, i));
      if (code < 0) throw "character has no code page 866 code";
      if (size == Text::kMaxLength) throw "text longer than 255 bytes";
      bytes[size++] = static_cast<std::uint8_t>(code);
    }
  }
};

}  // namespace base::cp866

namespace base {

template <cp866::Literal L>
consteval Text operator""_cp866() {
  return Text(L.bytes.data(), L.size);
}

}  // namespace base
