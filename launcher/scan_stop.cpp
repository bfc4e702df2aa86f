/*
 * Pairs an ending's message with its exit code, 1 or 2, and lets that code pick how standard error
 * is told.
 */
#include "launcher/scan_stop.h"

#include <unistd.h>

#include <utility>

#include "launcher/program_messages.h"

namespace launcher {

ScanStop BadScanOptions(std::string message) {
  return {kScanBadOptions, std::move(message)};
}

ScanStop ScanFailed(std::string message) {
  return {kScanFailed, std::move(message)};
}

void ShowStop(const ScanStop& stop) {
  if (stop.code == kScanBadOptions)
    ShowBadOptions("tolvern-scan", stop.message);
  else
    ShowFailure("tolvern-scan", stop.message);
}

int EndScanWithoutMemory() {
  static constexpr char kMessage[] = "tolvern-scan: not enough memory to run\n";
  // The size leaves out the closing NUL; a failed write changes nothing, as kScanFailed is
  // returned either way.
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  return kScanFailed;
}

int EndScan(const ScanStop& stop) {
  ShowStop(stop);
  return stop.code;
}

}  // namespace launcher
