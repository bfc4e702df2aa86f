// Shell-level cases: a sh script run in a process group of its own under a time limit, so that
// a hang fails the case instead of stalling the tests.
#pragma once

#include <string>

#include "tests/common/group_run.h"

namespace test_support {

// `s` quoted for sh.
inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (const char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
}

// Runs the script in a process group of its own, ended after `seconds` with whatever it left
// behind; its standard streams are the test's. Its exit code; -1 when the time ran out or it did
// not exit.
inline int RunShellInOwnGroup(const std::string& script, int seconds = 20) {
  GroupRunSetup setup;
  setup.test_streams = true;
  return RunInOwnGroup({"/bin/sh", "-c", script}, setup, seconds);
}

}  // namespace test_support
