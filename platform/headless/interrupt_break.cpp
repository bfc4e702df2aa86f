#include "platform/headless/interrupt_break.h"

#include <signal.h>

namespace platform {

namespace {

void OnInterrupt(int) {
  detail::interrupt_pending = 1;
}

bool taken = false;

}  // namespace

bool BreakOnInterrupt() {
  struct sigaction previous {};
  if (sigaction(SIGINT, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return false;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // A wait for a pipe (poll) still wakes at once; other calls go on as if nothing came.
  action.sa_flags = SA_RESTART;
  taken = sigaction(SIGINT, &action, nullptr) == 0;
  return taken;
}

void EndBreakOnInterrupt() {
  if (!taken) return;
  std::signal(SIGINT, SIG_DFL);
  taken = false;
}

}  // namespace platform
