// Positional reads of binary files: FileCanReadAt and FileReadAt. They change nothing of the
// open file, so that several threads can read parts of one file at once.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/dos/file_system.h"
#include "platform/machine.h"

namespace platform {

bool DosFileSystem::FileCanReadAt(const DosFile& file) const {
  const ReadFile* f = read_files_.Find(file.handle);
  return f != nullptr && f->fd >= 0 && f->regular;
}

std::size_t DosFileSystem::FileReadAt(const DosFile& file, std::uint64_t offset,
                                      std::uint8_t* buffer, std::size_t count,
                                      std::uint16_t& error) const {
  error = 0;
  const ReadFile* f = read_files_.Find(file.handle);
  if (f == nullptr) {
    error = kDosInvalidHandle;
    return 0;
  }
  if (f->fd < 0 || buffer == nullptr) return 0;  // NUL is empty
  constexpr auto kLastOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  std::size_t done = 0;
  // A short read is not yet the end (a file system may give less than asked); a read that
  // gives nothing is.
  // No byte lies past the last offset the host can name: a read that would reach past it stops
  // there, as at the end of the file.
  while (done < count && offset <= kLastOffset - done) {
    const std::uint64_t room = kLastOffset - (offset + done);
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, room));
    if (want == 0) break;
    const ssize_t n = pread(f->fd, buffer + done, want, static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    error = kDosReadFault;
    break;
  }
  bytes_read_.fetch_add(done, std::memory_order_relaxed);
  return done;
}

bool FileCanReadAt(const DosFile& file) {
  return CurrentMachine().dos().FileCanReadAt(file);
}

std::size_t FileReadAt(const DosFile& file, std::uint64_t offset, std::uint8_t* buffer,
                       std::size_t count, std::uint16_t& error) {
  return CurrentMachine().dos().FileReadAt(file, offset, buffer, count, error);
}

}  // namespace platform
