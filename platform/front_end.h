// The seam between the emulated PC and whoever sits in front of it.
//
// The machine calls its front end at the points where the program waits: a key read
// (BiosReadKey, BiosKeyWaiting) and a pause (DelayMs), and now and then while it runs on (Idle).
// A front end sees only the machine's hardware (display memory, video mode, keyboard, speaker)
// and the cells the launcher hands it; it never reaches into the program. The headless front
// end (platform/headless/) types nothing and lets a virtual clock run; the terminal and window
// front ends show the display and take live keys.
#pragma once

#include <cstdint>

namespace platform {

class Clock;

// One key as the BIOS keyboard interrupt stores it: the character code (0 for a key without
// one) and the scan code. Ctrl-Break stores no key: it sets the BIOS break flag, so that the
// next key read ends the program.
struct KeyStroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  bool ctrl_break = false;

  friend constexpr bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // A key the user has typed, without waiting; false when there is none now.
  virtual bool PollKey(KeyStroke& key) = 0;
  // The program blocks until a key comes and the keyboard holds none: show the display, then
  // wait for the next key. False when no key will ever come; the machine then ends the run
  // with kExitNoMoreKeys.
  virtual bool WaitKey(KeyStroke& key) = 0;
  // The program pauses for ms milliseconds: let that time pass on the clock (sleeping, or only
  // advancing a virtual clock), showing the display meanwhile.
  virtual void PassTime(Clock& clock, std::uint32_t ms) = 0;
  // Called often while the program runs without waiting (it draws, it reads a file, a read
  // waits for a pipe), so that a front end may show a long run's progress now and then, and
  // take the keys typed meanwhile into the keyboard as type-ahead (KeyboardDevice::TypeLive,
  // then TypeAhead); a Ctrl-Break among them sets the break flag, and the machine then ends
  // the program. Must cost next to nothing when nothing is due.
  virtual void Idle() {}
};

// The exit code of a run that stopped because its keys were used up.
inline constexpr int kExitNoMoreKeys = 3;

}  // namespace platform
