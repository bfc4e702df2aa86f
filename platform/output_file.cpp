#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0)
      bytes.remove_prefix(static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      return n < 0 ? errno : EIO;
  }
  return 0;
}

namespace {

// A file system that cannot reserve space is written without: only then can a full disk
// catch the old contents half overwritten.
int Reserve(int fd, std::size_t size) {
  if (size == 0 || fallocate(fd, 0, 0, static_cast<off_t>(size)) == 0) return 0;
  return errno == EOPNOTSUPP || errno == ENOSYS ? 0 : errno;
}

int WriteOpened(int fd, std::string_view bytes, const struct stat& opened) {
  if (!S_ISREG(opened.st_mode)) return WriteAll(fd, bytes);
  if (const int error = Reserve(fd, bytes.size())) {
    // A reservation cut short may have left the file longer than it was.
    [[maybe_unused]] const int cut = ftruncate(fd, opened.st_size);
    return error;
  }
  if (const int error = WriteAll(fd, bytes)) return error;
  // The old contents may run on past the new end.
  return ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 ? 0 : errno;
}

}  // namespace

int WriteOutputFile(const std::filesystem::path& path, std::string_view bytes) {
  constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  bool created = true;
  int fd = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = open(path.c_str(), kFlags);  // a link to nothing fails here
  }
  if (fd < 0) return errno;
  struct stat opened;
  const bool known = fstat(fd, &opened) == 0;
  int error = known ? WriteOpened(fd, bytes, opened) : errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0 && created && known) {
    // Only while the name still holds the file made here.
    struct stat now;
    if (lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
        now.st_ino == opened.st_ino)
      unlink(path.c_str());
  }
  return error;
}

}  // namespace platform
