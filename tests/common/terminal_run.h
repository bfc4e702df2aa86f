// A program run on a pseudo-terminal of its own to its end: everything it wrote to the
// terminal, read as it comes, so that what it shows only on a terminal (a progress bar) can be
// checked, and keys typed there meanwhile. Killed once its time is up.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct TerminalRun {
  bool started = false;  // false: no pseudo-terminal could be had
  int exit_code = -1;    // -1: killed for its time, or ended by a signal
  std::string seen;      // what it wrote, "<timed out>" appended when it was killed
};

// What is typed on the terminal during a run: `keys` once `after` has passed since it began.
struct TerminalTyping {
  std::string keys;
  std::chrono::milliseconds after{0};
};

// Runs argv (argv[0] a path) in `cwd` on a new pseudo-terminal, at most `seconds`, typing
// `typing` there.
inline TerminalRun RunOnTerminal(const std::vector<std::string>& argv,
                                 const std::filesystem::path& cwd, int seconds = 20,
                                 const TerminalTyping& typing = {}) {
  TerminalRun run;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return run;
  run.started = true;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(seconds);
  bool typed = typing.keys.empty();
  char buffer[4096];
  for (;;) {
    if (!typed && std::chrono::steady_clock::now() >= start + typing.after) {
      typed = write(master, typing.keys.data(), typing.keys.size()) ==
              static_cast<ssize_t>(typing.keys.size());
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      run.seen += "<timed out>";
      break;
    }
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, typed ? 200 : 20) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    run.seen.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

}  // namespace test_support
