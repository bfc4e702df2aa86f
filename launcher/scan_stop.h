// How a run of tolvern-scan ends other than done: its exit code and its message.
#pragma once

#include <string>

namespace launcher {

inline constexpr int kScanDone = 0;
inline constexpr int kScanFailed = 1;      // the run failed, or read or wrote less than all
inline constexpr int kScanBadOptions = 2;  // the command line asks for what cannot be done

struct ScanStop {
  int code = kScanFailed;
  std::string message;
};

ScanStop BadScanOptions(std::string message);
ScanStop ScanFailed(std::string message);

// Shows the message on standard error (bad options with the way to the help).
void ShowStop(const ScanStop& stop);
// Shows it and gives the exit code.
int EndScan(const ScanStop& stop);
// The end of a run that memory failed before it could be told otherwise: a fixed message,
// written without taking memory, and kScanFailed.
int EndScanWithoutMemory();

}  // namespace launcher
