// A program the window tests start: its standard output read line by line, its end awaited.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace window_test {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Starts the program (found on PATH) with `env` ("NAME=value") added to the environment;
  // its standard error is the test's, or nowhere when it only chatters. False when it cannot
  // be started at all.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
             bool quiet = false) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return false;
    int exec_check[2];  // closes on a successful exec; carries errno otherwise
    if (pipe(exec_check) != 0) return false;
    fcntl(exec_check[1], F_SETFD, FD_CLOEXEC);
    pid_ = fork();
    if (pid_ == 0) {
#ifdef __linux__
      // A test killed on its time-out takes its X server and demo with it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
      dup2(pipe_fds[1], 1);
      if (quiet) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
      }
      close(pipe_fds[0]);
      close(pipe_fds[1]);
      close(exec_check[0]);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      const int error = errno;
      (void)!write(exec_check[1], &error, sizeof error);
      _exit(127);
    }
    close(pipe_fds[1]);
    close(exec_check[1]);
    out_ = pipe_fds[0];
    int error = 0;
    const bool started = pid_ > 0 && read(exec_check[0], &error, sizeof error) == 0;
    close(exec_check[0]);
    if (!started && pid_ > 0) {
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    return started;
  }

  pid_t pid() const {
    return pid_;
  }

  // The next line of its standard output without the newline; nothing once the time is up or
  // the output has ended.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const std::size_t newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || out_ < 0) return std::nullopt;
      pollfd fd{out_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(out_, chunk, sizeof chunk);
      if (got <= 0) {
        close(out_);
        out_ = -1;
        continue;
      }
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Its exit code; -1 when it has not ended in time (it is then killed) or ended by a signal.
  int Wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return -1;
    const auto until = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (std::chrono::steady_clock::now() >= until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
      }
      usleep(10'000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// Runs a program to its end; its exit code, -1 when it could not run or took too long.
inline int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  ChildProcess child;
  if (!child.Start(argv, env)) return -1;
  while (child.ReadLine(timeout)) {
  }
  return child.Wait(timeout);
}

}  // namespace window_test
