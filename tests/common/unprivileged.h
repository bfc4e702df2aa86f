// Commands run as a user whose permissions bite: the tests run as root, whom a directory's
// missing read bit does not stop. Each command is a sh script run in a process group of its
// own under a time limit; `kAsNobody` in front of the program drops its privileges.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>

namespace test_support {

inline const std::string kAsNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";

inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (const char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
}

// Runs the script in a process group of its own, ended after `seconds` with whatever it left
// behind. Its exit code; -1 when the time ran out or it did not exit.
inline int RunShellInOwnGroup(const std::string& script, int seconds = 20) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return -1;
  setpgid(pid, pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  bool timed_out = false;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(-pid, SIGKILL);
  if (timed_out || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Opens `scratch` (a mkdtemp directory, 0700) to other users, and tells why the tests cannot
// run `programs` there as nobody: empty when they can, and nobody is refused a listing that
// root is allowed.
inline std::string WhyNotUnprivileged(const std::filesystem::path& scratch,
                                      std::initializer_list<std::string> programs) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::permissions(scratch, fs::perms(0755), ec);
  const fs::path probe = scratch / "unprivileged-probe";
  fs::create_directory(probe, ec);
  fs::permissions(probe, fs::perms(0311), ec);
  if (ec) return "cannot prepare " + probe.string() + ": " + ec.message();
  std::string script =
      kAsNobody + "sh -c " + Quoted("cd " + Quoted(probe.string()) + " && ! ls . >/dev/null 2>&1");
  for (const std::string& p : programs) script += " && " + kAsNobody + "test -x " + Quoted(p);
  script += " 2>/dev/null";
  const int code = RunShellInOwnGroup(script);
  fs::permissions(probe, fs::perms(0755), ec);
  fs::remove(probe, ec);
  return code == 0 ? std::string() : "cannot run the programs as nobody with setpriv here";
}

}  // namespace test_support
