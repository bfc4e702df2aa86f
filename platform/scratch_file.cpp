// Scratch files: nameless host files in the temporary directory ($TMPDIR, else /tmp).
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/services.h"

namespace platform {

namespace {

// Set only through Failed and not cleared by a later success, so it keeps the most recent failure.
// Relaxed order is enough because no other data is published through it.
std::atomic<int> last_error{0};

bool Failed(int error) {
  last_error.store(error, std::memory_order_relaxed);
  return false;
}

std::string TemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

}  // namespace

bool ScratchFileOpen(ScratchFile& file) {
  // Reusing an open ScratchFile would otherwise leak its descriptor.
  ScratchFileClose(file);
  const std::string dir = TemporaryDirectory();
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system without O_TMPFILE: a named file, unlinked at once.
    std::string pattern = dir + "/tolvern-scratch-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Failed(errno);
    unlink(pattern.c_str());
  }
  file.descriptor = fd;
  file.size = 0;
  return true;
}

bool ScratchFileAppend(ScratchFile& file, const std::uint8_t* bytes, std::size_t count) {
  if (file.descriptor < 0) return Failed(EBADF);
  while (count > 0) {
    // Writing at file.size needs no seek. With size 100 and 50 bytes to add, a write of 30 leaves
    // 20 to go at offset 130.
    const ssize_t n = pwrite(file.descriptor, bytes, count, static_cast<off_t>(file.size));
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno and could repeat forever, so it counts as a full disk.
    // Bytes already written stay counted in size.
    if (n <= 0) return Failed(n < 0 ? errno : ENOSPC);
    bytes += n;
    count -= static_cast<std::size_t>(n);
    file.size += static_cast<std::uint64_t>(n);
  }
  return true;
}

std::size_t ScratchFileReadAt(const ScratchFile& file, std::uint64_t offset, std::uint8_t* buffer,
                              std::size_t count) {
  std::size_t done = 0;
  // A closed file reads as 0 bytes. A read error ends the loop like the end of the file and is not
  // recorded in last_error.
  while (file.descriptor >= 0 && done < count) {
    const ssize_t n =
        pread(file.descriptor, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void ScratchFileEmpty(ScratchFile& file) {
  // size drops only once the truncation succeeded, so it keeps matching the contents.
  if (file.descriptor >= 0 && ftruncate(file.descriptor, 0) == 0) file.size = 0;
}

int ScratchFileError() {
  return last_error.load(std::memory_order_relaxed);
}

void ScratchFileClose(ScratchFile& file) {
  if (file.descriptor >= 0) close(file.descriptor);
  // With -1 stored, a second close does nothing.
  file.descriptor = -1;
  file.size = 0;
}

}  // namespace platform
