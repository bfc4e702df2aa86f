// The BIOS keyboard services: the emulated keyboard's buffer, filled from the key script first
// and then from the front end.
#include "platform/front_end.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/video/video.h"

namespace platform {

namespace {

constexpr int kBreakExitCode = 255;

// What a read finds after Ctrl-Break: the keys typed ahead are dropped, "^C" and a line end
// go to the console as the BIOS teletype writes them, and the program ends.
[[noreturn]] void EndOnBreak(Machine& machine) {
  KeyboardDevice& keyboard = machine.keyboard();
  keyboard.EmptyBuffer();
  keyboard.set_break_flag(false);
  TextConsole& console = machine.video().console();
  const std::uint8_t caret_c[] = {0x5E, 0x43};
  console.Write(caret_c, sizeof caret_c);
  console.NewLine();
  machine.Terminate(kBreakExitCode);
}

}  // namespace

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
    if (keyboard.break_flag()) EndOnBreak(machine);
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
