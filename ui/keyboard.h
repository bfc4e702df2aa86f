// The keyboard layer: keys read as key codes (support/key_codes.h), and waits for a key out of
// a set. Every reader of keys calls through the GetKeyProc slot.
#pragma once

#include <cstdint>

#include "support/key_codes.h"

namespace vantrel {

using GetKeyRoutine = KeyCode (*)();
using KeyPressedRoutine = bool (*)();

struct KeyboardRecord {
  // Every key reader of the system calls through this slot, never GetKey directly.
  GetKeyRoutine GetKeyProc = nullptr;
  // Filled with KeyPressed; nothing in the system calls through it.
  KeyPressedRoutine KeyPressedProc = nullptr;
};
extern KeyboardRecord Keyboard;

// True when the keyboard buffer holds a key; removes nothing.
bool KeyPressed();
// Blocks until a key comes; an extended key (character 0) comes back as 1000 + its scan code.
KeyCode GetKey();
// Waits for a key of one of the sets (characters in the first, scan codes in the second) and
// returns it as read. Both sets empty: class 4 "( пустое множество клавиш )", 0, no key read.
KeyCode ReadKeyFrom(KeySet characters, KeySet extended);
void WaitKeyFrom(KeySet characters, KeySet extended);
// Returns after any key.
void WaitAnyKey();
// The scan code of an extended key (1001..1255); class 4 "( такой клавиши нет )" and 0 otherwise.
std::uint8_t ScanOf(KeyCode key);

// The record back to its start values.
void ResetKeyboard();
void InitKeyboard();

}  // namespace vantrel
