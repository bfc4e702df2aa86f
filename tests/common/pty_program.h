// Runs a program on a pseudo-terminal of its own, as a person at a terminal would: keys are
// written as the terminal sends them, the output is parsed by a VirtualTerminal, and the
// terminal's size, its settings and the program's exit can be checked.
//
// The test keeps the terminal's slave side open as well, so that its settings can still be
// read after the program ends (they must be the ones it started with).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/common/virtual_terminal.h"

namespace test_support {

class PtyProgram {
 public:
  // argv[0] is the program's path; env holds NAME=VALUE settings added to the environment.
  PtyProgram(const std::vector<std::string>& argv, int columns, int rows,
             const std::vector<std::string>& env = {})
      : screen_(columns, rows) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string slave_name = ptsname(master_);
    slave_ = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) return;
    SetSize(columns, rows);
    tcgetattr(slave_, &initial_);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int tty = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
      if (tty < 0) _exit(127);
      ioctl(tty, TIOCSCTTY, 0);
      dup2(tty, 0);
      dup2(tty, 1);
      dup2(tty, 2);
      if (tty > 2) close(tty);
      for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }

  ~PtyProgram() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Bytes as the terminal sends them for typed keys.
  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
        return;
      }
    }
  }

  // Reads the program's output until `done` holds for the screen, at most timeout_ms.
  bool WaitFor(const std::function<bool(const VirtualTerminal&)>& done, int timeout_ms = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (done(screen_)) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0) return false;
      ReadOutput(static_cast<int>(std::min<long long>(left.count(), 50)));
      if (!exited_) CheckExit();
      if (exited_ && !ReadOutput(0) && !done(screen_)) return false;
    }
  }
  bool WaitForText(std::string_view utf8, int timeout_ms = 5000) {
    return WaitFor([&](const VirtualTerminal& vt) { return vt.Contains(utf8); }, timeout_ms);
  }

  // Reads output for about ms milliseconds.
  void Pump(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) ReadOutput(10);
  }

  // The terminal changes size: the program gets SIGWINCH, and so does the virtual screen.
  void Resize(int columns, int rows) {
    SetSize(columns, rows);
    screen_.Resize(columns, rows);
  }

  void Signal(int signal_number) { kill(pid_, signal_number); }

  // Closes the terminal: the program hangs up.
  void Hangup() {
    close(master_);
    master_ = -1;
    close(slave_);
    slave_ = -1;
  }

  // The program's exit code (128 + the signal when a signal ended it), reading its output
  // meanwhile; -1 when it has not ended within timeout_ms.
  int WaitExit(int timeout_ms = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!exited_ && Clock::now() < end) {
      ReadOutput(20);
      CheckExit();
    }
    if (!exited_) return -1;
    while (ReadOutput(20)) {
    }
    return exit_code_;
  }
  bool killed_by_signal() const { return exited_ && WIFSIGNALED(status_); }

  // The terminal's settings now, and as they were before the program started.
  termios CurrentSettings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  const termios& InitialSettings() const { return initial_; }
  static bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
  }

  VirtualTerminal& screen() { return screen_; }
  // Every byte the program wrote.
  const std::string& output() const { return output_; }

 private:
  using Clock = std::chrono::steady_clock;

  void SetSize(int columns, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  // True when something was read.
  bool ReadOutput(int timeout_ms) {
    if (master_ < 0) return false;
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return false;
    char buffer[8192];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
  }

  void CheckExit() {
    if (waitpid(pid_, &status_, WNOHANG) != pid_) return;
    exited_ = true;
    exit_code_ = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  termios initial_{};
  bool exited_ = false;
  int status_ = 0;
  int exit_code_ = -1;
  VirtualTerminal screen_;
  std::string output_;
};

}  // namespace test_support
