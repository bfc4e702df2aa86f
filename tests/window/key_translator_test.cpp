/*
 * Checks how SDL key events become BIOS keystrokes, from the single lookups up to the translator
 * that joins them. MapKeyDown is tested with a table of key presses, and ScanCodeOfCharacter with
 * characters of both keyboard layouts. KeyTranslator is then fed KeyDown and TextInput in the
 * order a window delivers them, the press before its text, and Take hands over the collected
 * keystrokes. That order matters, because the press decides whether the text after it is typed and
 * which scan code it gets.
 */
#include "platform/window/key_translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp866.h"
#include "platform/keyboard/key_script.h"

using namespace base;

namespace {

using platform::KeyStroke;
using platform::KeyTranslator;
using platform::MapKeyDown;

// Splits a code as INT 16h returns it in AX: the low byte is the character, the high byte the scan
// code. Bios(0x1C0D) is therefore character 0x0D with scan code 0x1C.
KeyStroke Bios(std::uint16_t code) {
  return KeyStroke{static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)};
}
// Both codes are zero here, so only the flag tells a break from an empty keystroke.
const KeyStroke kBreak{0, 0, true};

// Comparing strings makes a failed case readable: Enter shows as "0D/1C", a break as "00/00 break"
// and no keystroke as "none". The break flag has to be part of the text, or a lost flag would go
// unnoticed.
std::string Show(const std::optional<KeyStroke>& key) {
  if (!key) return "none";
  char text[32];
  std::snprintf(text, sizeof text, "%02X/%02X%s", key->character, key->scan,
                key->ctrl_break ? " break" : "");
  return text;
}

struct KeyDownCase {
  const char* what;
  // The key is the symbol under the current layout and the scancode the physical position. They
  // are separate fields because some cases need them to disagree: with the Russian layout Ctrl+Y
  // is recognised by position, while a Y sitting on the Z key keeps its control character 0x19 but
  // takes scan code 0x2C.
  SDL_Keycode key;
  SDL_Scancode scancode;
  std::uint16_t mod;
  // Empty when the press alone yields no keystroke, either because the key has no BIOS code or
  // because its character is expected to arrive as text.
  std::optional<KeyStroke> expected;
};

// Every key the program reads, as INT 16h function 00h gives it.
const KeyDownCase kKeyDowns[] = {
    {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, Bios(0x4800)},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, Bios(0x5000)},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, Bios(0x4B00)},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, Bios(0x4D00)},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, Bios(0x4700)},
    {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, Bios(0x4F00)},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, Bios(0x4900)},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, Bios(0x5100)},
    {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, Bios(0x5200)},
    {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, Bios(0x5300)},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, Bios(0x3B00)},
    {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, Bios(0x3F00)},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, Bios(0x4400)},
    {"Shift+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, Bios(0x5400)},
    {"Ctrl+F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_RCTRL, Bios(0x6700)},
    {"Alt+F2", SDLK_F2, SDL_SCANCODE_F2, KMOD_LALT, Bios(0x6900)},
    {"F11 is not reported", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, std::nullopt},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, Bios(0x1C0D)},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, Bios(0x1C0D)},
    {"Ctrl+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, Bios(0x1C0A)},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, Bios(0x011B)},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, Bios(0x0E08)},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, Bios(0x0F09)},
    {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, Bios(0x0F00)},
    {"Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, Bios(0x7300)},
    {"Ctrl+PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL, Bios(0x7600)},
    {"Ctrl+Up is not reported", SDLK_UP, SDL_SCANCODE_UP, KMOD_LCTRL, std::nullopt},
    {"Ctrl+Y", SDLK_y, SDL_SCANCODE_Y, KMOD_LCTRL, Bios(0x1519)},
    {"Ctrl+Y in the Russian layout", 0x043D, SDL_SCANCODE_Y, KMOD_RCTRL, Bios(0x1519)},
    {"Ctrl+Y where Y and Z trade places", SDLK_y, SDL_SCANCODE_Z, KMOD_LCTRL, Bios(0x2C19)},
    {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, Bios(0x1E01)},
    {"Ctrl+C", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, kBreak},
    {"Ctrl+Break", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_RCTRL, kBreak},
    {"Pause alone", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, std::nullopt},
    {"Alt+X", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, Bios(0x2D00)},
    {"Alt+1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, Bios(0x7800)},
    {"AltGr+Q types, it is no Alt", SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, std::nullopt},
    {"a letter types text", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, std::nullopt},
    {"Space types text", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, std::nullopt},
    {"keypad 8 without NumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, Bios(0x4800)},
    {"keypad . without NumLock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, Bios(0x5300)},
    {"keypad 3 with NumLock types", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NUM, std::nullopt},
    {"Shift+keypad 3 with NumLock", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NUM | KMOD_LSHIFT,
     Bios(0x5100)},
    {"Ctrl+keypad 7 without NumLock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_LCTRL, Bios(0x7700)},
    {"keypad 5 moves nowhere", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, std::nullopt},
};

TEST(WindowKeys, KeyDownsGiveTheBiosCodes) {
  for (const KeyDownCase& c : kKeyDowns)
    EXPECT_EQ(Show(MapKeyDown(c.key, c.scancode, c.mod)), Show(c.expected)) << c.what;
}

struct CharacterCase {
  const char* utf8;
  // The code of the physical key, so both cases of a letter share it, and so do letters of the two
  // layouts on one key. Zero stands for a character that no key types.
  std::uint8_t scan;
};

TEST(WindowKeys, CharactersTakeTheScanCodeOfTheirKey) {
  const CharacterCase cases[] = {
      {"a", 0x1E}, {"A", 0x1E}, {"z", 0x2C}, {"1", 0x02},  {"!", 0x02},  {"0", 0x0B}, {" ", 0x39},
      {"<", 0x33}, {"?", 0x35}, {"~", 0x29}, {"\\", 0x2B}, {"\"", 0x28}, {"й", 0x10}, {"Й", 0x10},
      {"ф", 0x1E}, {"Ф", 0x1E}, {"п", 0x22}, {"р", 0x23},  {"я", 0x2C},  {"Я", 0x2C}, {"ж", 0x27},
      {"э", 0x28}, {"б", 0x33}, {"ю", 0x34}, {"х", 0x1A},  {"ъ", 0x1B},  {"ё", 0x29}, {"Ё", 0x29},
      {"№", 0x04}, {"Є", 0x00}, {"░", 0x00}, {"√", 0x00},  // no key of either layout
  };
  for (const CharacterCase& c : cases) {
    bool exact = false;
    const std::string code = cp866::FromUtf8(c.utf8, '?', &exact);
    // FromUtf8 puts '?' in place of a character it cannot convert, and '?' has a scan code of its
    // own. Without this check a mistyped case would be testing the wrong character.
    ASSERT_TRUE(exact && code.size() == 1) << c.utf8;
    // Widened to int so that a failure prints a number and not a raw character.
    EXPECT_EQ(int{platform::ScanCodeOfCharacter(static_cast<std::uint8_t>(code[0]))}, c.scan)
        << c.utf8;
  }
}

// No KeyDown comes before the text, so the scan codes in the result can only be derived from the
// characters themselves.
std::vector<KeyStroke> Typed(const char* utf8) {
  KeyTranslator keys;
  keys.TextInput(utf8);
  return keys.Take();
}

TEST(WindowKeys, TextArrivesAsCodePage866) {
  EXPECT_EQ(Typed("Hi"), (std::vector<KeyStroke>{{'H', 0x23}, {'i', 0x17}}));
  EXPECT_EQ(Typed("Дом"), (std::vector<KeyStroke>{{0x84, 0x26}, {0xAE, 0x24}, {0xAC, 0x2F}}));
  // A character code page 866 lacks types nothing; the rest of the text still arrives.
  EXPECT_EQ(Typed("€x"), (std::vector<KeyStroke>{{'x', 0x2D}}));
  // The DEL control character is not typed as text either.
  EXPECT_EQ(Typed("\x7f"), std::vector<KeyStroke>{});
}

TEST(WindowKeys, TextSentAlongWithAKeyOfItsOwnIsNotTypedTwice) {
  KeyTranslator keys;
  // The press already gives Bios(0x2D00), so the "x" that follows must be swallowed, or the
  // program would see a second key.
  keys.KeyDown(SDLK_x, SDL_SCANCODE_X, KMOD_LALT);  // X sends "x" with Alt+X
  keys.TextInput("x");
  // Text can be swallowed without any keystroke in its place: this press and its "1" leave nothing
  // in the result.
  keys.KeyDown(SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL);  // no BIOS key, no text either
  keys.TextInput("1");
  keys.KeyDown(SDLK_b, SDL_SCANCODE_B, KMOD_NONE);
  keys.TextInput("b");
  // Enter gives a keystroke of its own but no text follows it. The next press has to cancel the
  // pending suppression, otherwise the "C" below would be lost.
  keys.KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE);  // no text: the next is typed
  keys.KeyDown(SDLK_c, SDL_SCANCODE_C, KMOD_LSHIFT);
  keys.TextInput("C");
  EXPECT_EQ(keys.Take(),
            (std::vector<KeyStroke>{Bios(0x2D00), {'b', 0x30}, Bios(0x1C0D), {'C', 0x2E}}));
  // Take also empties the queue, so no keystroke is delivered twice.
  EXPECT_TRUE(keys.empty());
}

// The same character "8" comes from two keys and only the press before it tells them apart: scan
// code 0x48 from the keypad, 0x09 from the top row. The last press also shows that NumLock being
// on does not turn an ordinary digit into a keypad one.
TEST(WindowKeys, KeypadDigitsWithNumLockCarryTheKeypadScanCode) {
  KeyTranslator keys;
  keys.KeyDown(SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM);
  keys.TextInput("8");
  keys.KeyDown(SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NUM);
  keys.TextInput("-");
  keys.KeyDown(SDLK_8, SDL_SCANCODE_8, KMOD_NUM);
  keys.TextInput("8");
  EXPECT_EQ(keys.Take(), (std::vector<KeyStroke>{{'8', 0x48}, {'-', 0x4A}, {'8', 0x09}}));
}

}  // namespace
