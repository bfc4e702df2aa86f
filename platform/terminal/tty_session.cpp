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
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kOtherSignals[] = {SIGPIPE, SIGWINCH};

// What the signal handlers need, set before they are installed.
struct SignalState {
  volatile sig_atomic_t active = 0;
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  int resize_pipe[2] = {-1, -1};
  struct sigaction previous[NSIG];
};
SignalState state;

// Async-signal-safe: write() and tcsetattr() only.
void RestoreTerminal(int tcsetattr_when) {
  if (!state.active) return;
  state.active = 0;
  const char* data = kLeaveSequence.data();
  std::size_t left = kLeaveSequence.size();
  while (left > 0) {
    const ssize_t n = write(state.out_fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  tcsetattr(state.in_fd, tcsetattr_when, &state.saved);
}

void OnExitSignal(int signal_number) {
  RestoreTerminal(TCSANOW);
  _exit(128 + signal_number);
}

void OnCrashSignal(int signal_number) {
  const int saved_errno = errno;
  RestoreTerminal(TCSANOW);
  sigaction(signal_number, &state.previous[signal_number], nullptr);
  raise(signal_number);
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(state.resize_pipe[1], &byte, 1);
  errno = saved_errno;
}

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // The other terminating signals wait while one restores the terminal.
  for (const int s : kExitSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = flags;
  sigaction(signal_number, &action, &state.previous[signal_number]);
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

bool TtySession::AreTerminals(int in_fd, int out_fd) {
  return isatty(in_fd) == 1 && isatty(out_fd) == 1;
}

bool TtySession::Enter(std::string* error) {
  auto fail = [&](const char* reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (active_) return true;
  if (session_open) return fail("the terminal is already in use");
  if (!AreTerminals(in_fd_, out_fd_)) return fail("standard input and output are not a terminal");
  termios saved{};
  if (tcgetattr(in_fd_, &saved) != 0) return fail("the terminal's settings cannot be read");
  if (state.resize_pipe[0] < 0 && !MakePipe(state.resize_pipe))
    return fail("no pipe for the terminal's resize signal");

  state.in_fd = in_fd_;
  state.out_fd = out_fd_;
  state.saved = saved;
  state.active = 1;
  session_open = true;
  active_ = true;
  closed_ = false;
  for (const int s : kExitSignals) Install(s, OnExitSignal, 0);
  for (const int s : kCrashSignals) Install(s, OnCrashSignal, SA_NODEFER);
  Install(SIGPIPE, SIG_IGN, 0);
  Install(SIGWINCH, OnResize, SA_RESTART);

  termios raw = saved;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(in_fd_, TCSADRAIN, &raw);
  Write(kEnterSequence);
  return true;
}

void TtySession::Leave() {
  if (!active_) return;
  active_ = false;
  // Blocked while restoring, so that a signal cannot restore half of it a second time.
  sigset_t block, old;
  sigemptyset(&block);
  for (const int s : kExitSignals) sigaddset(&block, s);
  sigaddset(&block, SIGWINCH);
  sigprocmask(SIG_BLOCK, &block, &old);
  RestoreTerminal(TCSADRAIN);
  for (const int s : kExitSignals) sigaction(s, &state.previous[s], nullptr);
  for (const int s : kCrashSignals) sigaction(s, &state.previous[s], nullptr);
  for (const int s : kOtherSignals) sigaction(s, &state.previous[s], nullptr);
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

int TtySession::resize_fd() const {
  return state.resize_pipe[0];
}

bool TtySession::TakeResize() {
  bool resized = false;
  char buffer[64];
  while (read(state.resize_pipe[0], buffer, sizeof buffer) > 0) resized = true;
  return resized;
}

}  // namespace platform
