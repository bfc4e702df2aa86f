// Holding the host terminal: raw input, the alternate screen with a hidden cursor, and the
// way back on every way out. Leave() (or the destructor) restores it when the program ends
// normally; from the moment Enter() succeeds, SIGINT, SIGTERM and SIGHUP restore it and end
// the process with 128 + the signal at once, and every other signal whose default ends the
// process (a crash, SIGQUIT, SIGUSR1, SIGALRM, the real-time signals, ...) restores it and then
// takes its course, so the parent sees the status the signal gives. A stop from outside
// (SIGTSTP, SIGTTIN, SIGTTOU) gives the terminal back before the process stops; SIGCONT puts it
// into the program's mode again (unless the program goes on in the background) and asks for a
// redraw. A signal the process was started with ignored, or that its main ignores, stays
// ignored. SIGPIPE is ignored: output to a closed terminal fails with EPIPE or EIO instead,
// which the caller sees as closed().
//
// One session at a time per process (the signal handlers have one terminal to restore).
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/terminal_frame.h"

namespace platform {

class TtySession {
 public:
  TtySession(int in_fd, int out_fd);
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // False, with the reason, when the descriptors are not a terminal or another session holds
  // the process's signal handlers.
  bool Enter(std::string* error);
  void Leave();
  bool active() const { return active_; }

  // Writes all of `bytes`; false once the terminal is gone (EIO, EPIPE, EBADF...).
  bool Write(std::string_view bytes);
  bool closed() const { return closed_; }
  void MarkClosed() { closed_ = true; }

  // The terminal's size now; when it cannot be told, the fallback.
  TerminalSize Size(TerminalSize fallback) const;
  // Readable when the terminal must be drawn whole again: after each SIGWINCH, and after the
  // program has taken the terminal back on a continue. TakeRedraw() drains it.
  int redraw_fd() const;
  // True once after one or more of those since the last call.
  bool TakeRedraw();

  int in_fd() const { return in_fd_; }

 private:
  int in_fd_;
  int out_fd_;
  bool active_ = false;
  bool closed_ = false;
};

}  // namespace platform
