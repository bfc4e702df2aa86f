#include "launcher/report_lock.h"

#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace launcher {

namespace {

// FNV-1a: the name may be longer than a socket's address holds.
std::uint64_t NameHash(const std::string& name) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3u;
  }
  return h;
}

}  // namespace

ReportLock::~ReportLock() {
  if (socket_ >= 0) close(socket_);
}

bool ReportLock::LockName(const std::string& dir, const std::string& leaf) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return true;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Abstract: the first byte of the path is 0, and the name is gone with the last descriptor.
  const int length = std::snprintf(
      address.sun_path + 1, sizeof address.sun_path - 1, "tolvern-scan report %llx:%llx:%zx:%llx",
      static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
      leaf.size(), static_cast<unsigned long long>(NameHash(leaf)));
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0) {
    if (socket_ >= 0) close(socket_);
    socket_ = fd;
    return true;
  }
  const int error = errno;
  close(fd);
  return error != EADDRINUSE;
}

bool LockReportFile(int fd) {
  return flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

}  // namespace launcher
