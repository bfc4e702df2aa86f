// Commands run as a user whose permissions bite: the tests run as root, whom a directory's
// missing read bit does not stop. `kAsNobody` in front of a program in a script for
// RunShellInOwnGroup drops its privileges.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/common/shell_script.h"

namespace test_support {

inline const std::string kAsNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";

// The program as nobody may run it: itself when nobody reaches it, else a copy in `scratch`
// (a build tree in a private directory, as a clone into `mktemp -d` or a home of mode 0700 is,
// is out of nobody's reach). Opens `scratch` to other users for that. Empty when neither can be
// run as nobody (no setpriv, no user nobody): the caller skips with its reason.
inline std::string ProgramForNobody(const std::string& program,
                                    const std::filesystem::path& scratch) {
  namespace fs = std::filesystem;
  const auto runnable = [](const std::string& path) {
    return RunShellInOwnGroup(kAsNobody + "test -x " + Quoted(path) + " 2>/dev/null") == 0;
  };
  if (runnable(program)) return program;
  std::error_code ec;
  fs::permissions(scratch, fs::perms(0755), ec);
  const fs::path dir = scratch / "programs-for-nobody";
  fs::create_directory(dir, ec);
  fs::permissions(dir, fs::perms(0755), ec);
  const fs::path copy = dir / fs::path(program).filename();
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) return {};
  fs::permissions(copy, fs::perms(0755), ec);
  return runnable(copy.string()) ? copy.string() : std::string();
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
