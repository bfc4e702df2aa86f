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
