// A program run as a shell would run it for a test: in a process group of its own, with its
// standard streams sent to files, and ended with everything it started once its time is up, so
// that a hang fails the case instead of stalling the tests.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// How the child is started. An empty stream's path is /dev/null.
struct GroupRunSetup {
  std::filesystem::path cwd;     // empty: the test's own
  std::filesystem::path input;   // standard input
  std::filesystem::path output;  // standard output
  std::filesystem::path errors;  // standard error
  bool test_streams = false;     // keep the test's own standard streams instead
  // The largest file it may write: a disk filling up. The program meets SIGXFSZ past it unless
  // the signal is ignored here.
  rlim_t file_size_limit = RLIM_INFINITY;
  bool ignore_file_size_signal = false;
  // Last steps in the child before exec (dropping privileges, ...); false ends it with 124.
  std::function<bool()> before_exec;
};

// Starts argv (argv[0] a path) as the leader of a new process group; its pid, or -1.
inline pid_t StartInOwnGroup(const std::vector<std::string>& argv,
                             const GroupRunSetup& setup = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const auto redirect = [](const std::filesystem::path& path, int flags, int target) {
      const int fd = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
      if (fd < 0 || dup2(fd, target) < 0) _exit(126);
      if (fd != target) close(fd);
    };
    if (!setup.test_streams) {
      redirect(setup.input, O_RDONLY, 0);
      redirect(setup.output, O_WRONLY | O_CREAT | O_TRUNC, 1);
      redirect(setup.errors, O_WRONLY | O_CREAT | O_TRUNC, 2);
    }
    if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(126);
    if (setup.ignore_file_size_signal) signal(SIGXFSZ, SIG_IGN);
    if (setup.file_size_limit != RLIM_INFINITY) {
      const rlimit limit{setup.file_size_limit, setup.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    if (setup.before_exec && !setup.before_exec()) _exit(124);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

// How a waited-for group leader ended.
struct GroupEnd {
  bool in_time = false;  // it ended by itself before the time was up
  int status = 0;        // its wait status, when it did
  // Its exit code; -1 when it was killed for its time or ended by a signal.
  int ExitCode() const { return in_time && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Waits for the leader started by StartInOwnGroup, at most `limit`; then (or once it has
// ended) kills whatever is left of its group.
inline GroupEnd WaitForGroup(pid_t pid, std::chrono::milliseconds limit) {
  GroupEnd end;
  if (pid <= 0) return end;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (waitpid(pid, &end.status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &end.status, 0);
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(-pid, SIGKILL);
  end.in_time = true;
  return end;
}

// StartInOwnGroup and WaitForGroup in one: its exit code, -1 when it did not exit in time.
inline int RunInOwnGroup(const std::vector<std::string>& argv, const GroupRunSetup& setup = {},
                         int seconds = 30) {
  return WaitForGroup(StartInOwnGroup(argv, setup), std::chrono::seconds(seconds)).ExitCode();
}

}  // namespace test_support
