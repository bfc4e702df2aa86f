#include "launcher/scan_output.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "launcher/scan_failures.h"

namespace launcher {

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file the report's name leads to, every symbolic link followed.
int FollowLinks(const std::string& path, std::string& target) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (!real) return errno;
  target = real.get();
  return 0;
}

// In a sticky directory (/tmp) only the owner of a file or of the directory may replace it.
bool StickyForbidsReplacing(const std::string& dir, const struct stat& file) {
  struct stat d;
  if (stat(dir.c_str(), &d) != 0 || (d.st_mode & S_ISVTX) == 0) return false;
  const uid_t me = geteuid();
  return me != 0 && file.st_uid != me && d.st_uid != me;
}

// A directory that may not take the temporary file: the report is written in place.
bool MayNotReplaceThere(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ScanOutput::~ScanOutput() {
  replaced_.Discard();
  CloseFd(file_fd_);
  CloseFd(found_fd_);
}

std::optional<ScanStop> ScanOutput::Open(const ScanOptions& options,
                                         const std::vector<FoundSource>& sources,
                                         ReportPlace& place, ReplacedFile::Temporary kind) {
  if (options.to_stdout) {
    output_.emplace(STDOUT_FILENO);
    return std::nullopt;
  }
  struct stat st;
  // Made meanwhile (another run's report, while this one waited for its source): checked as any
  // existing report is, and the lock then tells whether it is still being written.
  if (!place.exists && lstat(place.host.c_str(), &st) == 0) {
    if (auto refused = CheckReport(options, sources, place)) return refused;
  }
  std::string target = place.host;
  // One gone meanwhile is made anew.
  if (place.exists) {
    const int error = FollowLinks(place.host, target);
    if (error != 0 && error != ENOENT)
      return CannotOpenReport(options.report_path, std::strerror(error));
  }
  return OpenFile(options, target, kind);
}

std::optional<ScanStop> ScanOutput::OpenFile(const ScanOptions& options, const std::string& target,
                                             ReplacedFile::Temporary kind) {
  const auto cannot = [&](int error) {
    return CannotOpenReport(options.report_path, std::strerror(error));
  };
  target_ = target;
  const std::string dir = DirectoryOf(target), leaf = LeafOf(target);
  struct stat st;
  if (stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return cannot(errno);
    if (!lock_.LockName(dir, leaf)) return ReportLocked(options);
    if (const int error = replaced_.Make(dir, leaf, nullptr, kind)) return cannot(error);
    replacing_ = true;
    output_.emplace(replaced_.fd());
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    // A FIFO waits for its reader, as the shell's redirection does; a device is written as it is.
    do {
      file_fd_ = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (file_fd_ < 0 && errno == EINTR);
    if (file_fd_ < 0) return cannot(errno);
    output_.emplace(file_fd_);
    return std::nullopt;
  }
  if (!lock_.LockName(dir, leaf)) return ReportLocked(options);
  file_fd_ = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file_fd_ < 0) return cannot(errno);
  if (fstat(file_fd_, &st) != 0) return cannot(errno);
  if (S_ISREG(st.st_mode) && !LockReportFile(file_fd_)) return ReportLocked(options);
  if (S_ISREG(st.st_mode) && st.st_nlink == 1 && !StickyForbidsReplacing(dir, st)) {
    const int error = replaced_.Make(dir, leaf, &st, kind);
    if (error == 0) {
      replacing_ = true;
      output_.emplace(replaced_.fd());
      return std::nullopt;
    }
    if (!MayNotReplaceThere(error)) return cannot(error);
  }
  // In place: emptied only now that it is locked.
  if (S_ISREG(st.st_mode) && ftruncate(file_fd_, 0) != 0) return cannot(errno);
  const int flags = fcntl(file_fd_, F_GETFL);
  if (flags >= 0) fcntl(file_fd_, F_SETFL, flags & ~O_NONBLOCK);
  output_.emplace(file_fd_);
  return std::nullopt;
}

bool ScanOutput::NameIsFree(const std::string& target) {
  const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return true;
  struct stat there, ours;
  if (fstat(fd, &there) != 0 ||
      (file_fd_ >= 0 && fstat(file_fd_, &ours) == 0 && SameFile(there, ours))) {
    close(fd);
    return true;
  }
  CloseFd(found_fd_);
  found_fd_ = fd;
  return !S_ISREG(there.st_mode) || LockReportFile(found_fd_);
}

std::optional<ScanStop> ScanOutput::Finish(const ScanOptions& options, bool succeeded) {
  if (!output_) return std::nullopt;
  const bool written = output_->Flush();
  const int write_error = output_->error();
  std::optional<ScanStop> stop;
  if (!written) stop = ReportWriteFailed(options, write_error);
  if (replacing_) {
    if (!written || !succeeded) {
      replaced_.Discard();
    } else if (!NameIsFree(target_)) {
      replaced_.Discard();
      stop = ReportLocked(options);
    } else if (const int error = replaced_.Commit()) {
      stop = ReportWriteFailed(options, error);
    }
  } else if (file_fd_ >= 0 && close(file_fd_) != 0 && errno != EINTR && written) {
    stop = ReportWriteFailed(options, errno);
  }
  if (!replacing_) file_fd_ = -1;
  replacing_ = false;
  output_.reset();
  CloseFd(file_fd_);
  CloseFd(found_fd_);
  return stop;
}

}  // namespace launcher
