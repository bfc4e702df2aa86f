#include "platform/window/key_translator.h"

#include "base/cp866.h"
#include "platform/keyboard/key_script.h"

using namespace base;

namespace platform {

namespace {

// What INT 16h function 00h returns for a key: character in the low byte, scan code in the high
// byte; 0 = the key is not reported.
struct BiosKey {
  SDL_Scancode scancode;
  std::uint16_t plain, shift, ctrl, alt;
};

constexpr BiosKey kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0, 0},
    {SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_HOME, 0x4700, 0x4700, 0x7700, 0},
    {SDL_SCANCODE_UP, 0x4800, 0x4800, 0, 0},
    {SDL_SCANCODE_PAGEUP, 0x4900, 0x4900, 0x8400, 0},
    {SDL_SCANCODE_LEFT, 0x4B00, 0x4B00, 0x7300, 0},
    {SDL_SCANCODE_RIGHT, 0x4D00, 0x4D00, 0x7400, 0},
    {SDL_SCANCODE_END, 0x4F00, 0x4F00, 0x7500, 0},
    {SDL_SCANCODE_DOWN, 0x5000, 0x5000, 0, 0},
    {SDL_SCANCODE_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0},
    {SDL_SCANCODE_INSERT, 0x5200, 0x5200, 0, 0},
    {SDL_SCANCODE_DELETE, 0x5300, 0x5300, 0, 0},
};

// The keypad keys as the navigation keys they are without NumLock, and their scan codes.
struct KeypadKey {
  SDL_Scancode scancode;
  SDL_Scancode navigation;  // SDL_SCANCODE_UNKNOWN: the key has no navigation role
  std::uint8_t scan;
};

constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME, 0x47},
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT, 0x4B},
    {SDL_SCANCODE_KP_5, SDL_SCANCODE_UNKNOWN, 0x4C},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN, 0x50},
    {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE, 0x53},
    {SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_UNKNOWN, 0x4A},
    {SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_UNKNOWN, 0x4E},
    {SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_UNKNOWN, 0x37},
    {SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_UNKNOWN, 0x35},
};

const KeypadKey* FindKeypad(SDL_Scancode scancode) {
  for (const KeypadKey& k : kKeypad)
    if (k.scancode == scancode) return &k;
  return nullptr;
}

KeyStroke FromBios(std::uint16_t code) {
  return KeyStroke{static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)};
}

// The letter A-Z a physical key carries in the US layout, 0 for other keys.
char UsLetter(SDL_Scancode scancode) {
  if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z) return 0;
  return static_cast<char>('A' + (scancode - SDL_SCANCODE_A));
}

// The Ctrl combination of a letter: the control character, with the scan code of the key
// pressed. The letter follows the layout when it is Latin, the US key otherwise.
std::optional<KeyStroke> CtrlLetter(SDL_Keycode key, SDL_Scancode scancode) {
  const char physical = UsLetter(scancode);
  if (physical == 0) return std::nullopt;
  const char letter =
      (key >= SDLK_a && key <= SDLK_z) ? static_cast<char>(key - 'a' + 'A') : physical;
  if (letter == 'C') return KeyStroke{0, 0, true};
  return KeyStroke{static_cast<std::uint8_t>(letter - 'A' + 1), ScanCodeOfCharacter(physical)};
}

// Alt with a letter or a digit of the top row: no character, the BIOS's own scan code.
std::optional<KeyStroke> AltKey(SDL_Scancode scancode) {
  if (const char letter = UsLetter(scancode)) return KeyStroke{0, ScanCodeOfCharacter(letter)};
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
    return KeyStroke{0, static_cast<std::uint8_t>(0x78 + (scancode - SDL_SCANCODE_1))};
  return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> MapKeyDown(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  // Right Alt is AltGr on many layouts: it types characters, it is no Alt.
  const bool alt = (mod & KMOD_LALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  if (scancode == SDL_SCANCODE_PAUSE) {
    if (ctrl) return KeyStroke{0, 0, true};
    return std::nullopt;
  }
  if (const KeypadKey* pad = FindKeypad(scancode)) {
    // Without NumLock the keypad moves; Shift turns that round, as on the PC.
    const bool moves = ((mod & KMOD_NUM) == 0) != shift;
    if (!moves || pad->navigation == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    scancode = pad->navigation;
  }
  for (const BiosKey& k : kKeys) {
    if (k.scancode != scancode) continue;
    const std::uint16_t code = alt ? (ctrl ? 0 : k.alt) : ctrl ? k.ctrl : shift ? k.shift : k.plain;
    if (code == 0) return std::nullopt;
    return FromBios(code);
  }
  if (ctrl && !alt) return CtrlLetter(key, scancode);
  if (alt && !ctrl) return AltKey(scancode);
  return std::nullopt;
}

void KeyTranslator::KeyDown(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t mod) {
  const std::optional<KeyStroke> stroke = MapKeyDown(key, scancode, mod);
  if (stroke) keys_.push_back(*stroke);
  drop_next_text_ = stroke.has_value() || (mod & (KMOD_CTRL | KMOD_LALT)) != 0;
  const KeypadKey* pad = FindKeypad(scancode);
  keypad_scan_ = pad != nullptr ? pad->scan : 0;
}

void KeyTranslator::TextInput(std::string_view utf8) {
  const bool dropped = drop_next_text_;
  const std::uint8_t keypad_scan = keypad_scan_;
  drop_next_text_ = false;
  keypad_scan_ = 0;
  if (dropped) return;
  std::size_t i = 0;
  std::vector<KeyStroke> typed;
  while (i < utf8.size()) {
    const int code = cp866::FromUnicode(cp866::DecodeUtf8(utf8, i));
    if (code < 0x20 || code == 0x7F) continue;  // no code page 866 form, or a control code
    const auto character = static_cast<std::uint8_t>(code);
    typed.push_back(KeyStroke{character, ScanCodeOfCharacter(character)});
  }
  if (typed.size() == 1 && keypad_scan != 0) typed.front().scan = keypad_scan;
  keys_.insert(keys_.end(), typed.begin(), typed.end());
}

std::vector<KeyStroke> KeyTranslator::Take() {
  std::vector<KeyStroke> keys;
  keys.swap(keys_);
  return keys;
}

}  // namespace platform
