#include "platform/report_lock.h"

#include <sys/file.h>

#include <cerrno>

namespace platform {

ReportLock LockReport(int fd) {
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return ReportLock::kTaken;
  // Any other failure (ENOLCK, EINVAL, EOPNOTSUPP: a file system without locks) leaves the
  // report writable rather than refused.
  return errno == EWOULDBLOCK ? ReportLock::kHeldByAnother : ReportLock::kNotKept;
}

}  // namespace platform
