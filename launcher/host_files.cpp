#include "launcher/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/cp866.h"
#include "platform/machine.h"
#include "platform/memory.h"

using namespace base;

namespace launcher {

bool DosNameOfHostPath(const std::string& path, Text& name) {
  const std::string cp = cp866::FromUtf8(path, '?');
  // Measured after conversion: a Cyrillic letter is two bytes in UTF-8 but one in code page 866,
  // so a longer host path may still fit.
  if (cp.size() > Text::kMaxLength) return false;
  name = Text::FromBytes(cp);
  return true;
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Device and inode together identify a file, so links and different spellings compare equal. If
  // either stat fails, the answer is false.
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool CanWriteAtEnd(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status) || access(path.c_str(), W_OK) != 0) {
      // For a directory access() was not called, so errno says nothing and EISDIR is supplied
      // instead.
      error = path + ": " + std::strerror(fs::is_directory(status) ? EISDIR : errno);
      return false;
    }
    return true;
  }
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  // Making a new entry needs search permission on the directory as well as write permission.
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool LoadMemoryImage(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                     int* error) {
  const auto fail = [error](int e) {
    if (error != nullptr) *error = e;
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  // Non-blocking only for the open, so that a pipe without a writer cannot hang it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return fail(EISDIR);
  }
  const int flags = fcntl(fd, F_GETFL);
  // Back to blocking, or a read from a pipe whose writer has nothing ready yet would fail with
  // EAGAIN and end the load.
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // Sized and zeroed first: a short file leaves zeros behind it, and a longer one is read only up
  // to this size.
  bytes.assign(platform::kMemorySize, 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Saved before close(), which may change errno.
      const int e = errno;
      close(fd);
      return fail(e);
    }
  }
  close(fd);
  return true;
}

bool UseMemoryImage(const std::string& path, platform::MachineConfig& config, std::string& error) {
  int image_error = 0;
  if (!LoadMemoryImage(path, config.memory_image, &image_error)) {
    error = "cannot read the memory image " + path + ": " + std::strerror(image_error);
    return false;
  }
  config.never_written.push_back(path);
  return true;
}

}  // namespace launcher
