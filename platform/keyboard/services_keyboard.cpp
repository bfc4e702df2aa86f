// The BIOS keyboard services: the emulated keyboard's buffer, filled from the key script first
// and then from the front end.
#include "platform/front_end.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace platform {

bool BiosKeyWaiting() {
  Machine& machine = CurrentMachine();
  KeyboardDevice& keyboard = machine.keyboard();
  keyboard.FeedPending();
  // Live keys come after the script's, and only while the buffer can take them.
  if (keyboard.pending() == 0 && !keyboard.BufferFull()) {
    KeyStroke key;
    if (machine.front_end().PollKey(key)) keyboard.Press(key);
  }
  return !keyboard.BufferEmpty();
}

std::uint8_t BiosReadKey() {
  Machine& machine = CurrentMachine();
  KeyboardDevice& keyboard = machine.keyboard();
  // The rest of an extended key already taken from the buffer.
  if (keyboard.scan_held()) return keyboard.ReleaseScan();
  for (;;) {
    keyboard.FeedPending();
    if (machine.BreakPressed()) machine.EndOnBreak();
    if (!keyboard.BufferEmpty()) break;
    KeyStroke key;
    if (!machine.front_end().WaitKey(key)) machine.Terminate(kExitNoMoreKeys);
    keyboard.Press(key);
  }
  const KeyStroke key = keyboard.TakeFront();
  if (key.character == 0) keyboard.HoldScan(key.scan);
  return key.character;
}

}  // namespace platform
