// SIGINT as Ctrl-Break, for a run nobody sits at (tolvern --headless has no live keys): once
// BreakOnInterrupt() has been called, the signal no longer ends the process but presses
// Ctrl-Break on the machine, which ends the program at its next idle point or key read as the
// key would (255), so that the launcher still writes what it writes at the end.
#pragma once

#include <csignal>

namespace platform {

// Takes SIGINT over, unless the process was started with it ignored (nohup, a background job of
// a shell without job control); false then.
bool BreakOnInterrupt();

// Gives SIGINT back its default once the program has ended: what the launcher writes then (a
// dump to a pipe nobody reads) is no program's to break off, and Ctrl+C must still end it.
void EndBreakOnInterrupt();

namespace detail {
inline volatile std::sig_atomic_t interrupt_pending = 0;
}  // namespace detail

// True once after one or more SIGINT since the last call; cheap enough for every idle point.
inline bool TakeInterrupt() {
  if (detail::interrupt_pending == 0) return false;
  detail::interrupt_pending = 0;
  return true;
}

}  // namespace platform
