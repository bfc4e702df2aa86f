/*
 * Turns an interrupt signal into Ctrl-Break for the machine: key reads receive it as a keystroke,
 * idle calls set the break flag.
 */
#include "platform/headless/headless_front_end.h"

#include "platform/headless/interrupt_break.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/machine.h"

namespace platform {

bool HeadlessFrontEnd::TakeBreak(KeyStroke& key) {
  if (!TakeInterrupt()) return false;
  key = KeyStroke{.ctrl_break = true};
  return true;
}

void HeadlessFrontEnd::Idle() {
  if (TakeInterrupt()) machine_.keyboard().set_break_flag(true);
}

}  // namespace platform
