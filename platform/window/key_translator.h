// SDL keyboard events turned into the keys the BIOS keyboard interrupt would store.
//
// Keys without a character (arrows, F1-F10, ...) and the Ctrl and Alt combinations come from
// the key-down events, by physical key; everything typed comes from SDL's text input and is
// converted to code page 866, with the scan code of the key that carries that character in the
// US or Russian (ЙЦУКЕН) layout. The codes are those INT 16h function 00h returns: the grey
// keys of the enhanced keyboard give the same codes as their keypad twins, and combinations
// that function does not report give nothing.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/front_end.h"

namespace platform {

// The key a key-down event stands for, by itself: nothing for keys that only type text (their
// character arrives as text input) and for combinations the BIOS does not report. Ctrl+C and
// Ctrl+Break give a Ctrl-Break.
std::optional<KeyStroke> MapKeyDown(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t mod);

// Feeds key-down and text-input events in the order SDL delivers them and collects the keys.
class KeyTranslator {
 public:
  void KeyDown(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t mod);
  void TextInput(std::string_view utf8);

  // The keys so far, oldest first; taking them empties the list.
  std::vector<KeyStroke> Take();
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<KeyStroke> keys_;
  // The key down just seen was a key or a Ctrl/Alt combination of its own: the text X may
  // send along with it is not typed.
  bool drop_next_text_ = false;
  // A keypad key with NumLock on types its digit as text; the BIOS gives it the keypad's
  // scan code.
  std::uint8_t keypad_scan_ = 0;
};

}  // namespace platform
