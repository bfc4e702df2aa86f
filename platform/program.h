// How the program's end travels back to whoever started it.
//
// TerminateProgram throws ProgramExit; only RunProgram catches it: the launcher starts the
// program with it, and so do the tests, which can then assert an exit code in-process. The
// system itself neither throws nor catches anything, so that the way out unwinds through it
// and front ends always get to restore the host's terminal or window.
#pragma once

#include <functional>

namespace platform {

struct ProgramExit {
  int code = 0;
};

// Runs `entry` on the current machine and returns the program's exit code: the one given to
// TerminateProgram, or 0 when `entry` returns by itself.
int RunProgram(const std::function<void()>& entry);

}  // namespace platform
