// Key scripts (--keys, --keys-file, tests): text that stands for keys to type.
//
// UTF-8. A character stands for the key that types it on a PC keyboard: Latin and the other
// ASCII characters on the US layout, Cyrillic letters on the usual Russian one, each with its
// code page 866 character code and the scan code of the key it sits on (0 for a character no
// key of those layouts gives, such as the box-drawing ones, as when typed with Alt and the
// keypad). Named keys stand in angle brackets, names in any case: <Enter> <Esc> <Bksp> <Tab>
// <Space> <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <F1>..<F10>
// <Ctrl-Y> <Ctrl-Break>. "<<" is a literal "<"; a lone ">" is itself.
//
// Line ends (CR and LF) between keys are ignored, so a keys file may end with a newline or
// hold one key group a line; Enter is always written <Enter>. A tab character types Tab. Any
// other control character is refused: named keys are the way to type keys without a glyph.
//
// A script with an unknown name, an unclosed "<", a character without a code page 866 code, a
// control character or invalid UTF-8 is refused whole, with where and why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/front_end.h"

namespace platform {

struct KeyScriptError {
  std::size_t byte_offset = 0;  // 0-based, where the faulty key starts in the script
  std::size_t key_number = 0;   // 1-based: the keys before it were good
  std::string reason;

  // "byte 12 (key 5): unknown key name <Entr>"
  std::string Describe() const;
};

struct ParsedKeyScript {
  std::vector<KeyStroke> keys;
  std::optional<KeyScriptError> error;  // set: `keys` is empty
};

ParsedKeyScript ParseKeyScript(std::string_view utf8);

// The key a named key stands for (the name without brackets, any case).
std::optional<KeyStroke> NamedKey(std::string_view name);
// The key that types a character: a printable one, or Tab. Nothing for another control
// character or one without a code page 866 code.
std::optional<KeyStroke> KeyForCharacter(char32_t character);
// The scan code of the key that types a code page 866 character (US layout, Russian for
// Cyrillic), 0 where no key of those layouts gives it.
std::uint8_t ScanCodeOfCharacter(std::uint8_t cp866);

}  // namespace platform
