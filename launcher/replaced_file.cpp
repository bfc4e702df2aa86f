#include "launcher/replaced_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace launcher {

namespace {

// A name of the directory for a moment: hidden, and unlike any report's.
std::string TemporaryName() {
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits)
    bits = static_cast<std::uint64_t>(getpid()) * 0x9e3779b97f4a7c15u ^
           reinterpret_cast<std::uintptr_t>(&bits);
  char name[40];
  std::snprintf(name, sizeof name, ".tolvern-scan-%016llx", static_cast<unsigned long long>(bits));
  return name;
}

// Whether the file system has no unnamed files (kernels before them take the flag for
// O_DIRECTORY).
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

int ReplacedFile::Make(const std::string& dir, const std::string& leaf, const struct stat* old,
                       Temporary kind) {
  Discard();
  dir_fd_ = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd_ < 0) return errno;
  leaf_ = leaf;
  replaces_ = old != nullptr;
  // The old report's mode is given once the owner is: a change of owner clears the set-ID bits.
  const mode_t mode = old != nullptr ? 0600 : 0666;
  if (kind == Temporary::kUnnamed)
    fd_ = openat(dir_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd_ < 0 && (kind == Temporary::kNamed || NoUnnamedFiles(errno))) {
    for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
      named_ = TemporaryName();
      fd_ =
          openat(dir_fd_, named_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) named_.clear();
  }
  if (fd_ < 0) {
    const int error = errno;
    Discard();
    return error;
  }
  if (old != nullptr) {
    if (fchown(fd_, old->st_uid, old->st_gid) != 0) {
      [[maybe_unused]] const int group = fchown(fd_, static_cast<uid_t>(-1), old->st_gid);
    }
    if (fchmod(fd_, old->st_mode & 07777) != 0) {
      const int error = errno;
      Discard();
      return error;
    }
  }
  return 0;
}

// Links the unnamed file at `name`, through /proc where the host has it (linking a descriptor
// itself needs a privilege).
int ReplacedFile::LinkUnnamed(const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), dir_fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  return linkat(fd_, "", dir_fd_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

int ReplacedFile::Commit() {
  if (fd_ < 0) return EBADF;
  int error = 0;
  if (named_.empty()) {
    // A new report takes its name at once, unless one was made there meanwhile.
    error = replaces_ ? EEXIST : LinkUnnamed(leaf_);
    if (error == EEXIST) {
      for (int tries = 0; tries < 100; ++tries) {
        named_ = TemporaryName();
        error = LinkUnnamed(named_);
        if (error != EEXIST) break;
      }
      if (error != 0) named_.clear();
    }
  }
  if (error == 0) error = Close();
  if (error == 0 && !named_.empty() &&
      renameat(dir_fd_, named_.c_str(), dir_fd_, leaf_.c_str()) != 0)
    error = errno;
  if (error == 0) named_.clear();
  Discard();
  return error;
}

int ReplacedFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  return fd < 0 || close(fd) == 0 || errno == EINTR ? 0 : errno;
}

void ReplacedFile::Discard() {
  Close();
  if (!named_.empty()) unlinkat(dir_fd_, named_.c_str(), 0);
  named_.clear();
  if (dir_fd_ >= 0) close(dir_fd_);
  dir_fd_ = -1;
}

}  // namespace launcher
