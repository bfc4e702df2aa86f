#include "platform/terminal/tty_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Into the alternate screen, cursor hidden, no automatic wrap at the right margin, pastes
// bracketed.
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?2004h";
// Back out: CAN first breaks off any sequence a frame was in the middle of.
constexpr std::string_view kLeaveSequence = "\x18\x1b[0m\x1b[?2004l\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every other signal whose default ends the process, a crash among them: the terminal is
// restored, then the signal takes its course. The real-time signals join them at run time.
constexpr int kEndingSignals[] = {
    SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGQUIT,   SIGTRAP, SIGSYS,
    SIGXCPU,   SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// A stop from outside gives the terminal back first; the continue takes it again.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// What the signal handlers need, set before they are installed.
struct SignalState {
  // The terminal is in the program's mode and must be given back.
  volatile sig_atomic_t active = 0;
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  termios raw{};
  int redraw_pipe[2] = {-1, -1};
  struct sigaction previous[NSIG];
  bool installed[NSIG] = {};
  sigset_t handled;  // blocked while a handler runs or the session ends
};
SignalState state;

void WriteAll(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(state.out_fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe, as everything the handlers call: write(), tcsetattr() and the like only.
void RestoreTerminal(int tcsetattr_when) {
  if (!state.active) return;
  state.active = 0;
  WriteAll(kLeaveSequence);
  tcsetattr(state.in_fd, tcsetattr_when, &state.saved);
}

// The frame is drawn whole again at the next chance.
void AskForRedraw() {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(state.redraw_pipe[1], &byte, 1);
}

// Back into the program's mode: after a continue the user's settings are those the shell has
// left, and become the ones to restore.
void TakeTerminal() {
  if (!state.active) tcgetattr(state.in_fd, &state.saved);
  tcsetattr(state.in_fd, TCSANOW, &state.raw);
  WriteAll(kEnterSequence);
  state.active = 1;
  AskForRedraw();
}

// A terminal of another process group in the foreground belongs to the shell: the program was
// stopped or continued in the background and leaves it alone.
bool InForeground() {
  const pid_t foreground = tcgetpgrp(state.in_fd);
  return foreground < 0 || foreground == getpgrp();
}

void OnExitSignal(int signal_number) {
  RestoreTerminal(TCSANOW);
  _exit(128 + signal_number);
}

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  RestoreTerminal(TCSANOW);
  sigaction(signal_number, &state.previous[signal_number], nullptr);
  raise(signal_number);
  errno = saved_errno;
}

void OnStopSignal(int signal_number) {
  const int saved_errno = errno;
  if (InForeground()) RestoreTerminal(TCSANOW);
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal_number, &stop, &ours);
  raise(signal_number);  // stops here until SIGCONT, whose handler takes the terminal again
  sigaction(signal_number, &ours, nullptr);
  // The kernel drops the stop of a process group nobody could continue (an orphan): the
  // program runs on, and the terminal is taken again at once.
  if (!state.active && InForeground()) TakeTerminal();
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  if (InForeground()) TakeTerminal();
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  AskForRedraw();
  errno = saved_errno;
}

// Every signal the session handles, as a callback's argument in turn.
template <typename F>
void ForEachHandled(F f) {
  for (const int s : kExitSignals) f(s);
  for (const int s : kEndingSignals) f(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
  for (const int s : kStopSignals) f(s);
  f(SIGCONT);
  f(SIGPIPE);
  f(SIGWINCH);
}

// The handler runs with the session's other signals blocked, so that no two restore or take the
// terminal at once; `let_through` stays unblocked.
void Install(int signal_number, void (*handler)(int), int flags, const sigset_t& let_through) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = state.handled;
  for (int s = 1; s < NSIG; ++s)
    if (sigismember(&let_through, s) == 1) sigdelset(&action.sa_mask, s);
  action.sa_flags = flags;
  if (sigaction(signal_number, &action, &state.previous[signal_number]) == 0)
    state.installed[signal_number] = true;
}

// A signal that ends or stops the process keeps being ignored when it was (the process started
// under nohup, or its main ignores it).
void InstallUnlessIgnored(int signal_number, void (*handler)(int), int flags,
                          const sigset_t& let_through) {
  struct sigaction now {};
  if (sigaction(signal_number, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
  Install(signal_number, handler, flags, let_through);
}

void InstallHandlers() {
  sigemptyset(&state.handled);
  ForEachHandled([](int s) { sigaddset(&state.handled, s); });
  sigset_t none;
  sigemptyset(&none);
  // Its own signal is let through: raised again from the handler, it takes its course at once.
  auto itself = [](int s) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, s);
    return set;
  };
  for (const int s : kExitSignals) InstallUnlessIgnored(s, OnExitSignal, 0, none);
  for (const int s : kEndingSignals) InstallUnlessIgnored(s, OnEndingSignal, SA_NODEFER, itself(s));
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    InstallUnlessIgnored(s, OnEndingSignal, SA_NODEFER, itself(s));
  // A stop lets SIGCONT through too, so that the continue is handled while the handler waits.
  for (const int s : kStopSignals) {
    sigset_t through = itself(s);
    sigaddset(&through, SIGCONT);
    InstallUnlessIgnored(s, OnStopSignal, SA_NODEFER | SA_RESTART, through);
  }
  Install(SIGCONT, OnContinue, SA_RESTART, none);
  Install(SIGPIPE, SIG_IGN, 0, none);
  Install(SIGWINCH, OnResize, SA_RESTART, none);
}

void RemoveHandlers() {
  ForEachHandled([](int s) {
    if (!state.installed[s]) return;
    sigaction(s, &state.previous[s], nullptr);
    state.installed[s] = false;
  });
}

bool MakePipe(int fds[2]) {
  if (pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    fcntl(fds[i], F_SETFL, fcntl(fds[i], F_GETFL) | O_NONBLOCK);
    fcntl(fds[i], F_SETFD, FD_CLOEXEC);
  }
  return true;
}

bool session_open = false;

}  // namespace

TtySession::TtySession(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

TtySession::~TtySession() {
  Leave();
}

bool TtySession::Enter(std::string* error) {
  auto fail = [&](const char* reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (active_) return true;
  if (session_open) return fail("the terminal is already in use");
  const bool input_is_terminal = isatty(in_fd_) == 1, output_is_terminal = isatty(out_fd_) == 1;
  if (!input_is_terminal && !output_is_terminal)
    return fail("standard input and output are not terminals");
  if (!input_is_terminal) return fail("standard input is not a terminal");
  if (!output_is_terminal) return fail("standard output is not a terminal");
  termios saved{};
  if (tcgetattr(in_fd_, &saved) != 0) return fail("the terminal's settings cannot be read");
  if (state.redraw_pipe[0] < 0 && !MakePipe(state.redraw_pipe))
    return fail("no pipe for the terminal's redraw signals");

  termios raw = saved;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  state.in_fd = in_fd_;
  state.out_fd = out_fd_;
  state.saved = saved;
  state.raw = raw;
  state.active = 1;
  session_open = true;
  active_ = true;
  closed_ = false;
  InstallHandlers();

  tcsetattr(in_fd_, TCSADRAIN, &raw);
  Write(kEnterSequence);
  return true;
}

void TtySession::Leave() {
  if (!active_) return;
  active_ = false;
  // Blocked while restoring, so that a signal cannot restore half of it a second time.
  sigset_t old;
  sigprocmask(SIG_BLOCK, &state.handled, &old);
  RestoreTerminal(TCSADRAIN);
  RemoveHandlers();
  session_open = false;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

bool TtySession::Write(std::string_view bytes) {
  while (!bytes.empty() && !closed_) {
    const ssize_t n = write(out_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      usleep(1000);
    } else {
      closed_ = true;
    }
  }
  return !closed_;
}

TerminalSize TtySession::Size(TerminalSize fallback) const {
  winsize ws{};
  if ((ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 || ioctl(in_fd_, TIOCGWINSZ, &ws) == 0) &&
      ws.ws_col > 0 && ws.ws_row > 0)
    return {ws.ws_col, ws.ws_row};
  return fallback;
}

int TtySession::redraw_fd() const {
  return state.redraw_pipe[0];
}

bool TtySession::TakeRedraw() {
  bool redraw = false;
  char buffer[64];
  while (read(state.redraw_pipe[0], buffer, sizeof buffer) > 0) redraw = true;
  return redraw;
}

}  // namespace platform
