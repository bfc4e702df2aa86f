// Key codes and key sets: every key folded into one 16-bit code space. They sit below the
// screen because windows name the keys their hooks are offered; reading keys is the keyboard
// unit's (ui/keyboard.h).
#pragma once

#include <array>
#include <cstdint>

namespace vantrel {

// 1..255: the character code (code page 866) the key produced; 1001..1255: a key without a
// character, 1000 plus its scan code. 0 and 256..1000 are never produced by GetKey.
using KeyCode = std::uint16_t;

inline constexpr KeyCode kKeyBackspace = 8;
inline constexpr KeyCode kKeyTab = 9;
inline constexpr KeyCode kKeyEnter = 13;
inline constexpr KeyCode kKeyCtrlY = 25;
inline constexpr KeyCode kKeyEsc = 27;
inline constexpr KeyCode kKeySpace = 32;
inline constexpr KeyCode kExtendedKeyBase = 1000;
inline constexpr KeyCode kFirstExtendedKey = kExtendedKeyBase + 1;
inline constexpr KeyCode kLastExtendedKey = kExtendedKeyBase + 255;
inline constexpr KeyCode kKeyHome = 1071;
inline constexpr KeyCode kKeyUp = 1072;
inline constexpr KeyCode kKeyPgUp = 1073;
inline constexpr KeyCode kKeyLeft = 1075;
inline constexpr KeyCode kKeyRight = 1077;
inline constexpr KeyCode kKeyEnd = 1079;
inline constexpr KeyCode kKeyDown = 1080;
inline constexpr KeyCode kKeyPgDn = 1081;
inline constexpr KeyCode kKeyDel = 1083;

// The two kinds of code GetKey gives; a replaced GetKeyProc may return any other.
constexpr bool IsCharacterKey(KeyCode key) {
  return key >= 1 && key <= 255;
}
constexpr bool IsExtendedKey(KeyCode key) {
  return key >= kFirstExtendedKey && key <= kLastExtendedKey;
}

// A set of byte values 0..255 as 256 bits: value n is bit n mod 8 of byte n div 8. Member 0
// never matches a key and does not count when the set is tested for emptiness.
struct KeySet {
  std::array<std::uint8_t, 32> bits{};

  constexpr void Add(std::uint8_t n) { bits[n / 8] |= static_cast<std::uint8_t>(1u << (n % 8)); }
  constexpr bool Has(std::uint8_t n) const { return (bits[n / 8] >> (n % 8)) & 1u; }
};

}  // namespace vantrel
