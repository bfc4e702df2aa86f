#include "ui/keyboard.h"

#include "base/cp866.h"
#include "platform/services.h"
#include "support/error_registry.h"
#include "support/strings.h"

using namespace base;

namespace vantrel {

KeyboardRecord Keyboard;

namespace {

// Member 0 never counts.
bool HasMembers(const KeySet& set) {
  for (std::size_t i = 0; i < set.bits.size(); ++i) {
    const std::uint8_t byte = i == 0 ? set.bits[0] & 0xFE : set.bits[i];
    if (byte != 0) return true;
  }
  return false;
}

bool Accepts(KeyCode key, const KeySet& characters, const KeySet& extended) {
  if (IsCharacterKey(key)) {
    const auto ch = static_cast<std::uint8_t>(key);
    // One case in the set admits both: a set with only 'y' also accepts 'Y'.
    return characters.Has(UpCaseChar(ch)) || characters.Has(LoCaseChar(ch));
  }
  if (IsExtendedKey(key)) return extended.Has(static_cast<std::uint8_t>(key - kExtendedKeyBase));
  return false;
}

}  // namespace

bool KeyPressed() {
  return platform::BiosKeyWaiting();
}

KeyCode GetKey() {
  const std::uint8_t ch = platform::BiosReadKey();
  if (ch != 0) return ch;
  // The second read gives the scan code: 0 then 75 becomes 1075.
  return static_cast<KeyCode>(kExtendedKeyBase + platform::BiosReadKey());
}

KeyCode ReadKeyFrom(KeySet characters, KeySet extended) {
  // With both sets empty the loop below could accept no key and would never end.
  if (!HasMembers(characters) && !HasMembers(extended)) {
    RegisterError(kErrorBadParameter, "( пустое множество клавиш )"_cp866);
    return 0;
  }
  for (;;) {
    const KeyCode key = Keyboard.GetKeyProc();
    if (Accepts(key, characters, extended)) return key;
  }
}

void WaitKeyFrom(KeySet characters, KeySet extended) {
  ReadKeyFrom(characters, extended);
}

void WaitAnyKey() {
  KeySet all;
  // An int counter, since a std::uint8_t would wrap from 255 to 0 and loop forever.
  for (int n = 1; n <= 255; ++n) all.Add(static_cast<std::uint8_t>(n));
  WaitKeyFrom(all, all);
}

std::uint8_t ScanOf(KeyCode key) {
  if (!IsExtendedKey(key)) {
    RegisterError(kErrorBadParameter, "( такой клавиши нет )"_cp866);
    return 0;
  }
  return static_cast<std::uint8_t>(key - kExtendedKeyBase);
}

void ResetKeyboard() {
  Keyboard = {};
}

void InitKeyboard() {
  ClearErrorState();
  SetErrorBox(true);
  Keyboard.GetKeyProc = GetKey;
  Keyboard.KeyPressedProc = KeyPressed;
}

}  // namespace vantrel
