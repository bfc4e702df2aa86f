// The default front end: the emulated display in the host terminal, cell for cell, and the
// terminal's keys typed on the emulated keyboard.
//
//   platform::TerminalFrontEnd terminal(machine, STDIN_FILENO, STDOUT_FILENO);
//   std::string error;
//   if (!terminal.Start(&error)) { /* not a terminal: say so, exit 2 */ }
//   machine.SetFrontEnd(&terminal);
//   const int code = platform::RunProgram(entry);
//   machine.SetFrontEnd(nullptr);
//   terminal.Stop();  // or let the destructor do it
//
// From Start() to Stop() the terminal is raw, on its alternate screen with the cursor hidden,
// and restored on every way out (tty_session.h). Frames are sent when the program waits for a
// key, and from Idle() and PollKey() at most about 60 times a second; a frame holds only the
// cells that changed, in one write. Idle() also takes the keys typed while the program runs on
// into the keyboard buffer, as type-ahead; Ctrl+C sets the break flag there, so that the
// machine ends the program at once. A terminal smaller than the display shows a message until
// it is resized. When the terminal goes away (a write or read fails), the program ends with
// kExitTerminalClosed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/front_end.h"
#include "platform/terminal/color_mode.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/tty_session.h"
#include "platform/video/display_snapshot.h"

namespace platform {

class Machine;

// The code a run ends with when its terminal is gone: as a hang-up would end it.
inline constexpr int kExitTerminalClosed = 128 + 1;

struct TerminalOptions {
  // How long a lone Esc waits for the rest of a sequence.
  int escape_timeout_ms = 25;
  // The shortest time between two frames sent while the program runs.
  int frame_interval_ms = 16;
  // Ring the terminal's bell when the speaker starts a tone (at most every 200 ms).
  bool bell = true;
  // Unset: from TERM and COLORTERM.
  std::optional<ColorMode> color_mode;
};

class TerminalFrontEnd : public FrontEnd {
 public:
  // Shows the cells on the machine's display (platform/video/display_snapshot.h).
  TerminalFrontEnd(Machine& machine, int in_fd, int out_fd, TerminalOptions options = {});
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  // Takes the terminal. False, with the reason, when the descriptors are not a terminal.
  bool Start(std::string* error = nullptr);
  // Gives the terminal back as it was; also done by the destructor.
  void Stop();

  bool PollKey(KeyStroke& key) override;
  bool WaitKey(KeyStroke& key) override;
  void PassTime(Clock& clock, std::uint32_t ms) override;
  void Idle() override;

  // Sends the display's changes now.
  void Present();
  // Bytes sent to the terminal since Start, frames included.
  std::uint64_t bytes_written() const { return bytes_written_; }

 private:
  void PresentIfDue();
  // Reads what the terminal has sent, waiting at most timeout_ms (-1: until something
  // comes); a redraw (a resize, a continue) is noted for the next frame.
  void ReadInput(int timeout_ms);
  // A lone Esc whose time is up becomes a key; returns the milliseconds it may still wait
  // (-1 when nothing waits).
  int EscapeWait();
  // Decoded keys go to the keyboard's queue as typed live.
  void Typed(const std::vector<KeyStroke>& keys);
  // The next key for a key read: a Ctrl-Break typed since, else the first typed key waiting.
  bool TakeKey(KeyStroke& key);
  void Send(const std::string& bytes);
  // The terminal is gone: give it back as far as possible and end the run.
  [[noreturn]] void Closed();

  Machine& machine_;
  TerminalOptions options_;
  ColorMode color_mode_;
  TtySession tty_;
  KeyDecoder decoder_;
  // A Ctrl-Break was typed since the last key read or idle point: the keys typed with it are
  // dropped, the break flag is set, and a key read gets it as its key.
  bool break_typed_ = false;
  bool started_ = false;

  DisplaySnapshot display_;  // the cells the next frame is made of
  TerminalFrame shown_;      // what the terminal shows, when shown_valid_
  TerminalFrame next_;
  bool shown_valid_ = false;
  bool showing_message_ = false;
  TerminalSize size_;
  bool redraw_ = true;  // the size is to be asked again and every cell drawn

  std::uint64_t next_frame_ms_ = 0;
  std::uint64_t last_input_ms_ = 0;
  std::uint64_t last_bell_ms_ = 0;
  bool bell_pending_ = false;
  std::uint64_t bytes_written_ = 0;
};

}  // namespace platform
