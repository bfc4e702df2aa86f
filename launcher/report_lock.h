// The lock that keeps two runs from writing one report at once. A report is replaced by a file
// that takes its name at the end, so the file there now cannot stand for the report: the lock
// is on the name itself, the directory (by its host identity) and the name in it, as an
// abstract socket of the host's, which nothing on disk outlives, whatever ends the process.
// Besides, the file at the name is locked (an advisory flock) while the run writes it or until
// its replacement is in place, as a run writing it in place locks it.
#pragma once

#include <sys/types.h>

#include <string>

namespace launcher {

class ReportLock {
 public:
  ReportLock() = default;
  ~ReportLock();
  ReportLock(const ReportLock&) = delete;
  ReportLock& operator=(const ReportLock&) = delete;

  // Takes the name `leaf` in the directory `dir` (an existing directory); false when another
  // run holds it. A host that gives no such sockets leaves the name unlocked rather than the
  // report unwritable.
  bool LockName(const std::string& dir, const std::string& leaf);

 private:
  int socket_ = -1;
};

// Locks the file open at `fd` for as long as it is open; false when another run holds it (a
// file system that keeps no locks leaves it unlocked).
bool LockReportFile(int fd);

}  // namespace launcher
