/*
 * Turns a UTF-8 script into keystrokes, each a character code, a scan code and a Ctrl-Break flag.
 * A one-use parser walks the bytes with a single read position: bracketed names are looked up in a
 * table, other characters are decoded, converted to code page 866 and then matched to a key of the
 * US or Russian layout. The first error stops the walk and discards the keys gathered so far, so a
 * caller gets either the whole script or none of it. The lookups by name and by character also
 * work on their own, without a parser.
 */
#include "platform/keyboard/key_script.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "base/cp866.h"

using namespace base;

namespace platform {

namespace {

struct NamedKeyEntry {
  std::string_view name;
  KeyStroke key;
};

constexpr KeyStroke Key(std::uint8_t character, std::uint8_t scan) {
  return KeyStroke{character, scan, false};
}

// Character 0 marks a key without a character code, which only its scan code tells apart.
// Ctrl-Break has zeros in both, so code that receives a key must test the flag before it looks at
// the codes.
constexpr std::array<NamedKeyEntry, 27> kNamedKeys = {{
    {"Enter", Key(0x0D, 0x1C)}, {"Esc", Key(0x1B, 0x01)},    {"Bksp", Key(0x08, 0x0E)},
    {"Tab", Key(0x09, 0x0F)},   {"Space", Key(0x20, 0x39)},  {"Up", Key(0, 0x48)},
    {"Down", Key(0, 0x50)},     {"Left", Key(0, 0x4B)},      {"Right", Key(0, 0x4D)},
    {"Home", Key(0, 0x47)},     {"End", Key(0, 0x4F)},       {"PgUp", Key(0, 0x49)},
    {"PgDn", Key(0, 0x51)},     {"Ins", Key(0, 0x52)},       {"Del", Key(0, 0x53)},
    {"F1", Key(0, 0x3B)},       {"F2", Key(0, 0x3C)},        {"F3", Key(0, 0x3D)},
    {"F4", Key(0, 0x3E)},       {"F5", Key(0, 0x3F)},        {"F6", Key(0, 0x40)},
    {"F7", Key(0, 0x41)},       {"F8", Key(0, 0x42)},        {"F9", Key(0, 0x43)},
    {"F10", Key(0, 0x44)},      {"Ctrl-Y", Key(0x19, 0x15)}, {"Ctrl-Break", KeyStroke{0, 0, true}},
}};

// Scan codes of the printable ASCII characters on the US layout, from 0x20; a shifted
// character has the scan code of its key.
constexpr std::array<std::uint8_t, 95> kAsciiScans = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// The Russian layout: each capital letter and the US key it sits on.
constexpr Text kRussianLetters = "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ"_cp866;
// Matched to the letters above by position, so both strings must change together. These are the
// unshifted keys; small and capital letters share them because the lookup folds case first.
constexpr std::string_view kUsKeysOfRussian = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`";
static_assert(kRussianLetters.size() == kUsKeysOfRussian.size());

constexpr std::uint8_t kNumeroSign = 0xFC;  // Shift+3 on the Russian layout

// The caller must pass 0x20 to 0x7E: there is no range check, and any other value indexes outside
// the table. For "<", 0x3C - 0x20 = 28, which holds 0x33, the key it shares with the comma.
std::uint8_t AsciiScan(std::uint8_t ch) {
  return kAsciiScans[ch - 0x20];
}

// The capital of a code page 866 Cyrillic letter; other codes unchanged.
std::uint8_t CyrillicCapital(std::uint8_t code) {
  if (code >= 0xA0 && code <= 0xAF) return static_cast<std::uint8_t>(code - 0x20);
  // The small letters lie in two separate runs, so each needs its own distance: 0xA0 becomes 0x80,
  // while 0xE0 becomes 0x90, right after the first sixteen capitals.
  if (code >= 0xE0 && code <= 0xEF) return static_cast<std::uint8_t>(code - 0x50);
  if (code == 0xF1) return 0xF0;  // ё
  return code;
}

// Folds only A to Z, independent of the locale; digits, hyphens and bytes above 0x7F must match
// exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One UTF-8 sequence at s[i], strictly: no overlong forms, surrogates, code points past
// U+10FFFF or cut sequences. Advances i past it when valid.
bool DecodeUtf8Strict(std::string_view s, std::size_t& i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t lead = byte(i);
  std::size_t extra = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    min = 0x10000;
  } else {
    // A lead byte of 0x80 to 0xBF is a continuation without a start, and 0xF8 or above starts no
    // valid sequence.
    return false;
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The minimum for each length catches overlong forms: C0 80 decodes to 0, below the 0x80 that
  // two bytes must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

std::string Hex(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, cp < 0x80 ? "0x%02X" : "U+%04X", static_cast<unsigned>(cp));
  return text;
}

class Parser {
 public:
  explicit Parser(std::string_view script) : script_(script) {}

  ParsedKeyScript Run() {
    ParsedKeyScript result;
    // Each pass either moves the position forward or sets the error, which is what makes the loop
    // end.
    while (at_ < script_.size() && !error_) {
      const char c = script_[at_];
      if (c == '\r' || c == '\n') {
        ++at_;
      } else if (c == '<') {
        Bracket(result.keys);
      } else {
        Character(result.keys);
      }
    }
    if (error_) {
      result.keys.clear();
      result.error = error_;
    }
    return result;
  }

 private:
  // The position is passed in because the read position may already be past the faulty key. With
  // four good keys before it, the fault is reported as key 5.
  void Fail(std::size_t at, std::size_t keys_so_far, std::string reason) {
    error_ = KeyScriptError{at, keys_so_far + 1, std::move(reason)};
  }

  void Bracket(std::vector<KeyStroke>& keys) {
    const std::size_t start = at_;
    // Tested before the search for a name, which would otherwise stop at the second "<" and report
    // the first as unclosed.
    if (start + 1 < script_.size() && script_[start + 1] == '<') {
      keys.push_back(Key('<', AsciiScan('<')));
      at_ += 2;
      return;
    }
    std::size_t end = start + 1;
    // Stopping at another "<" or a line end keeps a forgotten ">" from swallowing the keys after
    // it: "<En<Tab>" fails at its first byte.
    while (end < script_.size() && script_[end] != '>' && script_[end] != '<' &&
           script_[end] != '\r' && script_[end] != '\n')
      ++end;
    if (end >= script_.size() || script_[end] != '>') {
      Fail(start, keys.size(), "unclosed \"<\" (write \"<<\" for the character <)");
      return;
    }
    // For "<Up>" at 0, end is 3, the name is the 2 bytes from 1, and reading resumes at 4. "<>"
    // gives an empty name, which matches no entry and is refused as unknown.
    const std::string_view name = script_.substr(start + 1, end - start - 1);
    const std::optional<KeyStroke> key = NamedKey(name);
    if (!key) {
      Fail(start, keys.size(), "unknown key name <" + std::string(name) + ">");
      return;
    }
    keys.push_back(*key);
    at_ = end + 1;
  }

  void Character(std::vector<KeyStroke>& keys) {
    const std::size_t start = at_;
    char32_t cp = 0;
    if (!DecodeUtf8Strict(script_, at_, cp)) {
      Fail(start, keys.size(), "invalid UTF-8");
      return;
    }
    const std::optional<KeyStroke> key = KeyForCharacter(cp);
    if (key) {
      // The key is tested before the control range, so a tab character is accepted although it is
      // below 0x20.
      keys.push_back(*key);
    } else if (cp < 0x20 || cp == 0x7F) {
      Fail(start, keys.size(), "control character " + Hex(cp) + " (write a named key in <>)");
    } else {
      Fail(start, keys.size(), "character " + Hex(cp) + " has no code page 866 code");
    }
  }

  std::string_view script_;
  std::size_t at_ = 0;
  std::optional<KeyScriptError> error_;
};

}  // namespace

std::string KeyScriptError::Describe() const {
  return "byte " + std::to_string(byte_offset) + " (key " + std::to_string(key_number) +
         "): " + reason;
}

ParsedKeyScript ParseKeyScript(std::string_view utf8) {
  return Parser(utf8).Run();
}

std::optional<KeyStroke> NamedKey(std::string_view name) {
  for (const NamedKeyEntry& entry : kNamedKeys)
    if (SameName(entry.name, name)) return entry.key;
  return std::nullopt;
}

std::uint8_t ScanCodeOfCharacter(std::uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return AsciiScan(code);
  if (code == kNumeroSign) return AsciiScan('3');
  // A small "й" is 0xA9, folded to 0x89, the first letter in the list; its key is "q", with scan
  // code 0x10. A code found in neither layout falls through to 0.
  const std::uint8_t capital = CyrillicCapital(code);
  for (std::size_t i = 0; i < kRussianLetters.size(); ++i)
    if (kRussianLetters[i] == capital)
      return AsciiScan(static_cast<std::uint8_t>(kUsKeysOfRussian[i]));
  return 0;
}

std::optional<KeyStroke> KeyForCharacter(char32_t character) {
  // Tab must come before the control check, which would refuse it. Going through the name table
  // gives it the same codes as <Tab>.
  if (character == '\t') return NamedKey("Tab");
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  const int code = cp866::FromUnicode(character);
  if (code < 0) return std::nullopt;
  const auto byte = static_cast<std::uint8_t>(code);
  return Key(byte, ScanCodeOfCharacter(byte));
}

}  // namespace platform
