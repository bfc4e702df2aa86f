#include "launcher/host_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "launcher/standard_streams.h"

namespace launcher {

HostOutput::HostOutput(int fd) : fd_(fd), buffer_(tolvern::MakeAlignedBytes(kGather)) {}

bool HostOutput::Write(const std::uint8_t* bytes, std::size_t count) {
  if (error_ != 0) return false;
  // Without a buffer (memory too short for it) every block goes out as it comes.
  if (!buffer_) return WriteOut(bytes, count);
  if (used_ + count <= kGather && count < kGather / 4) {
    std::memcpy(buffer_.get() + used_, bytes, count);
    used_ += count;
    return true;
  }
  // A large block, gathered by the scan already, goes out without a copy.
  return Flush() && WriteOut(bytes, count);
}

bool HostOutput::Flush() {
  if (error_ != 0) return false;
  const std::size_t n = used_;
  used_ = 0;
  return n == 0 || WriteOut(buffer_.get(), n);
}

bool HostOutput::WriteOut(const std::uint8_t* bytes, std::size_t count) {
  // Standard output the run was given closed holds /dev/null now: it fails as the closed one.
  if (count > 0 && fd_ >= 0 && WasClosedAtStart(fd_)) {
    error_ = EBADF;
    return false;
  }
  while (count > 0) {
    const ssize_t n = write(fd_, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor the shell left non-blocking: wait until it takes more.
      pollfd out{fd_, POLLOUT, 0};
      poll(&out, 1, -1);
      continue;
    }
    error_ = n < 0 ? errno : EIO;
    return false;
  }
  return true;
}

}  // namespace launcher
