// The lock that keeps two runs from writing one report at once, whichever programs they are:
// an advisory exclusive lock (flock) on the open report, that is on the file its name reaches
// (through links), taken without waiting before the report is emptied and held until that
// descriptor is closed. Every writer of a report takes it through this function, so that
// tolvern and tolvern-scan honour each other's.
#pragma once

namespace platform {

enum class ReportLock {
  kTaken,          // this run holds it
  kHeldByAnother,  // another run (or any holder of the lock) writes the report: leave it whole
  kNotKept,        // the file system keeps no such locks: the report is written unlocked
};

// Locks the report open on `fd` (a regular file) for this run.
ReportLock LockReport(int fd);

}  // namespace platform
