// Binary files opened for reading: FileOpen, FileReadByte, FileReadBlock and the rest.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/directory.h"
#include "platform/dos/file_system.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/names.h"

using namespace base;

namespace platform {

namespace {

// Closes `fd` (and sets it to -1) when it is a directory, which is no file to read: false then,
// with EISDIR as the host's reason.
bool NotADirectory(int& fd, int& host_errno) {
  struct stat st;
  if (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) return true;
  host_errno = EISDIR;
  close(fd);
  fd = -1;
  return false;
}

// Opens the host file a DOS name resolves to, for reading; 0, or the DOS code of the failure.
// A pipe without a writer is waited for only when `wait_for_writer` says so.
std::uint16_t OpenHostPath(const std::string& host, bool wait_for_writer, int& fd,
                           int& host_errno) {
  // Otherwise non-blocking for the open itself, so that a pipe without a writer cannot hang it;
  // FileOpen then sets the mode its reads need.
  const int mode = O_RDONLY | O_CLOEXEC | O_NOCTTY | (wait_for_writer ? 0 : O_NONBLOCK);
  do {
    fd = open(host.c_str(), mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    host_errno = errno;
    return dos::DosCodeOfOpenError(errno, kDosFileNotFound);
  }
  if (!NotADirectory(fd, host_errno)) return kDosAccessDenied;
  return 0;
}

std::uint16_t OpenHostFile(const dos::Drives& drives, const Text& name, bool wait_for_writer,
                           int& fd, int& host_errno) {
  if (name.empty()) return kDosFileNotFound;
  dos::Location dir;
  std::string leaf;
  if (const std::uint16_t code = drives.ResolveParent(name.view(), dir, leaf)) return code;
  if (leaf.empty()) return kDosAccessDenied;  // a directory
  const std::string host = drives.FindHost(dir, leaf);
  if (host.empty()) return kDosFileNotFound;
  return OpenHostPath(host, wait_for_writer, fd, host_errno);
}

// A descriptor of our own: a pipe or a device is read without blocking for good, so that a
// read can wait in slices (ReadWaiting); a regular file blocks as any does.
void SetReadMode(int fd, bool regular) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || ((flags & O_NONBLOCK) == 0) == regular) return;
  fcntl(fd, F_SETFL, regular ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// The console's input, shared with whoever else holds its descriptor: a copy of the descriptor
// (one open file description: its flags and position are the others' too, so they are left
// alone). 0, or the DOS code of the failure.
std::uint16_t OpenSharedInput(int input, int& fd, int& host_errno) {
  fd = fcntl(input, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    host_errno = errno;
    return kDosInvalidHandle;
  }
  if (!NotADirectory(fd, host_errno)) return kDosAccessDenied;
  return 0;
}

// Whether a shared descriptor can be read by position: a regular file read from its start. One
// already read into (a shell that read part of it first) is read on from where it is, in order.
bool SharedFromItsStart(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lseek(fd, 0, SEEK_CUR) == 0;
}

// How long a read of a pipe or a device waits at a time before the machine's idle point.
constexpr int kWaitSliceMs = 10;

}  // namespace

// Opens for reading only: nothing is ever written to a source, and asking for more would
// refuse read-only files. The name is used whole, however long.
std::uint16_t DosFileSystem::FileOpen(DosFile& file, const Text& name) {
  file.handle = 0;
  int fd = -1;
  const bool console = console_input_ >= 0 && dos::SameName(name.view(), "CON");
  if (!dos::SameName(name.view(), "NUL")) {
    int host_errno = 0;
    const std::uint16_t code =
        console ? OpenSharedInput(console_input_, fd, host_errno)
                : OpenHostFile(drives_, name, wait_for_pipe_ends_, fd, host_errno);
    if (code != 0) {
      FailHost(code, host_errno);
      return code;
    }
  }
  return AddReadFile(file, fd, console);
}

std::uint16_t DosFileSystem::FileOpenHost(DosFile& file, const std::string& host_path) {
  file.handle = 0;
  int fd = -1;
  int host_errno = 0;
  if (const std::uint16_t code = OpenHostPath(host_path, wait_for_pipe_ends_, fd, host_errno)) {
    FailHost(code, host_errno);
    return code;
  }
  return AddReadFile(file, fd, false);
}

std::uint16_t DosFileSystem::AddReadFile(DosFile& file, int fd, bool console) {
  ReadFile* f = read_files_.Add(file.handle);
  if (f == nullptr) {
    if (fd >= 0) close(fd);
    file.handle = 0;
    Fail(kDosTooManyOpenFiles);
    return kDosTooManyOpenFiles;
  }
  f->fd = fd;
  if (fd >= 0) {
    f->buffer = std::make_unique<std::uint8_t[]>(kBufferSize);
    struct stat st;
    f->regular = fstat(fd, &st) != 0 || S_ISREG(st.st_mode);
    if (console) {
      f->shared = true;
      f->regular = SharedFromItsStart(fd);
    } else {
      SetReadMode(fd, f->regular);
    }
  }
  return 0;
}

// A pipe's writer may keep its end open and say nothing for good: the read waits in slices, with
// the machine's idle point between them. It asks without waiting first, so that a pipe nobody
// has opened for writing still reads as at its end at once. A regular file never keeps a read
// waiting.
ssize_t DosFileSystem::ReadWaiting(const ReadFile& f, std::uint8_t* buffer, std::size_t count) {
  if (f.regular) return read(f.fd, buffer, count);
  if (f.shared) return ReadShared(f, buffer, count);
  for (;;) {
    const ssize_t n = read(f.fd, buffer, count);
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return n;
    pollfd input{f.fd, POLLIN, 0};
    if (poll(&input, 1, kWaitSliceMs) <= 0 && wait_hook_) wait_hook_();  // nothing yet, a signal
  }
}

// A shared descriptor keeps the flags its other holders gave it: it is read only once poll()
// says there is something (or its end), which may still come to nothing when another holder
// takes the bytes first or the descriptor was left non-blocking.
ssize_t DosFileSystem::ReadShared(const ReadFile& f, std::uint8_t* buffer, std::size_t count) {
  for (;;) {
    pollfd input{f.fd, POLLIN, 0};
    const int ready = poll(&input, 1, kWaitSliceMs);
    if (ready < 0 && errno != EINTR) return read(f.fd, buffer, count);
    if (ready > 0) {
      const ssize_t n = read(f.fd, buffer, count);
      if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return n;
    }
    if (wait_hook_) wait_hook_();
  }
}

bool DosFileSystem::Refill(ReadFile& f) {
  f.pos = f.len = 0;
  if (f.fd < 0 || f.error != 0) return false;
  for (;;) {
    const ssize_t n = ReadWaiting(f, f.buffer.get(), kBufferSize);
    if (n > 0) {
      f.len = static_cast<std::size_t>(n);
      bytes_read_ += f.len;
      return true;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    ReadFailed(f);
    return false;
  }
}

std::uint8_t DosFileSystem::FileReadByte(DosFile& file) {
  ReadFile* f = read_files_.Find(file.handle);
  if (f == nullptr) return 0;
  if (f->pos == f->len && !Refill(*f)) return 0;
  return f->buffer[f->pos++];
}

std::size_t DosFileSystem::FileReadBlock(DosFile& file, std::uint8_t* buffer, std::size_t count) {
  ReadFile* f = read_files_.Find(file.handle);
  if (f == nullptr || buffer == nullptr) return 0;
  std::size_t done = std::min(count, f->len - f->pos);
  if (done > 0) {
    std::memcpy(buffer, f->buffer.get() + f->pos, done);
    f->pos += done;
  }
  while (done < count && f->fd >= 0 && f->error == 0) {
    const std::size_t want = count - done;
    if (want >= kBufferSize) {
      // Large requests go straight to the caller's buffer.
      const ssize_t n = ReadWaiting(*f, buffer + done, want);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        bytes_read_ += static_cast<std::size_t>(n);
        // A pipe gives what it has: the caller takes it now rather than waiting, unseen, for a
        // whole block (a front end shows the run's progress between two reads).
        if (!f->regular) break;
        continue;
      }
      if (n == 0) break;
      if (errno == EINTR) continue;
      ReadFailed(*f);
      break;
    }
    if (!Refill(*f)) break;
    const std::size_t n = std::min(want, f->len);
    std::memcpy(buffer + done, f->buffer.get(), n);
    f->pos = n;
    done += n;
    if (!f->regular) break;
  }
  return done;
}

std::uint64_t DosFileSystem::FileLength(DosFile& file) {
  ReadFile* f = read_files_.Find(file.handle);
  if (f == nullptr || f->fd < 0) return 0;
  struct stat st;
  if (fstat(f->fd, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

// At the end when nothing is buffered and the host has nothing more to give: files that grow,
// pipes and files whose size the host does not know (such as under /proc) all read whole.
bool DosFileSystem::FileAtEnd(DosFile& file) {
  ReadFile* f = read_files_.Find(file.handle);
  if (f == nullptr) return true;
  if (f->pos < f->len) return false;
  return !Refill(*f);
}

std::uint16_t DosFileSystem::FileReadError(const DosFile& file) const {
  const ReadFile* f = read_files_.Find(file.handle);
  return f == nullptr ? kDosInvalidHandle : f->error;
}

void DosFileSystem::FileClose(DosFile& file) {
  if (ReadFile* f = read_files_.Find(file.handle)) {
    if (f->fd >= 0) close(f->fd);
    read_files_.Remove(file.handle);
  }
  file.handle = 0;
}

}  // namespace platform
