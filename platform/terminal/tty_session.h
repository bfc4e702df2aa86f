// Holding the host terminal: raw input, the alternate screen with a hidden cursor, and the
// way back on every way out. Leave() (or the destructor) restores it when the program ends
// normally; from the moment Enter() succeeds, SIGINT, SIGTERM and SIGHUP restore it and end
// the process with 128 + the signal at once, and a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, and SIGQUIT, which asks for a core) restores it and goes on as the signal would have.
// SIGPIPE is ignored: output to a closed terminal fails with EPIPE or EIO instead, which the caller
// sees as closed().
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

  // Whether both descriptors are terminals.
  static bool AreTerminals(int in_fd, int out_fd);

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
  // Readable after each SIGWINCH; TakeResize() drains it.
  int resize_fd() const;
  // True once after one or more SIGWINCH since the last call.
  bool TakeResize();

  int in_fd() const { return in_fd_; }

 private:
  int in_fd_;
  int out_fd_;
  bool active_ = false;
  bool closed_ = false;
};

}  // namespace platform
