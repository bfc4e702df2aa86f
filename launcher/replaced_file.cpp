#include "launcher/replaced_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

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

// The named temporary file, removed should a signal end the process while it is there: the path
// in a buffer of its own, since a handler may not build one.
char named_path[PATH_MAX + 1];
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
struct sigaction before[std::size(kEndingSignals)];
bool handled = false;

void RemoveNamedAndEnd(int signal) {
  unlink(named_path);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// Only signals whose action is still the default: one the shell has the process ignore stays
// ignored.
void RemoveOnSignals(const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  if (path.size() > PATH_MAX) return;
  std::memcpy(named_path, path.c_str(), path.size() + 1);
  if (handled) return;
  struct sigaction action {};
  action.sa_handler = RemoveNamedAndEnd;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (sigaction(kEndingSignals[i], nullptr, &before[i]) == 0 && before[i].sa_handler == SIG_DFL)
      sigaction(kEndingSignals[i], &action, nullptr);
  }
  handled = true;
}

void KeepOnSignals() {
  if (!handled) return;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    if (before[i].sa_handler == SIG_DFL) sigaction(kEndingSignals[i], &before[i], nullptr);
  handled = false;
  named_path[0] = '\0';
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
  dir_ = dir;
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
    if (fd_ >= 0) RemoveOnSignals(dir, named_);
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
      if (error == 0) RemoveOnSignals(dir_, named_);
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
  KeepOnSignals();
  if (dir_fd_ >= 0) close(dir_fd_);
  dir_fd_ = -1;
}

}  // namespace launcher
