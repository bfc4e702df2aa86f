// Text files written through a buffer, and the DOS devices CON and NUL.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dos/directory.h"
#include "platform/dos/file_system.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/names.h"
#include "platform/report_lock.h"

using namespace base;

namespace platform {

namespace {

// A name a new file may take: DOS name characters and dots, at least one of the former.
bool CanCreate(const std::string& name) {
  bool any = false;
  for (const char c : name) {
    if (c == '.') continue;
    if (!dos::IsNameChar(static_cast<std::uint8_t>(c))) return false;
    any = true;
  }
  return any;
}

}  // namespace

// The file is opened without emptying it: it is emptied only once it is known not to be a file
// that must never be written, and once it is locked, so that a refused run leaves it whole.
std::uint16_t DosFileSystem::OpenTextHost(const std::string& host, int& fd, int& host_errno) const {
  // Checked before anything is opened: a file not there yet is not made, a pipe is not opened.
  if (NeverWritten(host)) {
    host_errno = 0;
    return kDosAccessDenied;
  }
  const int mode = O_WRONLY | O_CLOEXEC | O_NOCTTY | (wait_for_pipe_ends_ ? 0 : O_NONBLOCK);
  const auto open_host = [&](int flags) {
    do {
      fd = open(host.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
  };
  // Only a name that holds nothing is made: a link to nothing is not followed to make a file
  // where it points (outside the drives, perhaps). O_EXCL refuses any link; a file made
  // meanwhile at the name is opened on the second round.
  for (int round = 0; round < 2; ++round) {
    open_host(mode);
    if (fd >= 0 || errno != ENOENT) break;
    open_host(mode | O_CREAT | O_EXCL);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0 && errno == EEXIST) {
    host_errno = ENOENT;
    return kDosPathNotFound;
  }
  if (fd < 0) {
    // ENXIO: a pipe without a reader, or a device without its partner (a socket, a terminal
    // that is not there).
    host_errno = errno;
    return dos::DosCodeOfOpenError(errno, kDosPathNotFound);
  }
  const auto refuse = [&](std::uint16_t code, int error) {
    close(fd);
    fd = -1;
    host_errno = error;
    return code;
  };
  struct stat st;
  if (fstat(fd, &st) != 0) return refuse(kDosAccessDenied, errno);
  // Once more by what was opened: the name may have changed hands meanwhile.
  for (const HostId& id : never_written_)
    if (id.device == st.st_dev && id.inode == st.st_ino) return refuse(kDosAccessDenied, 0);
  if (S_ISREG(st.st_mode)) {
    if (lock_text_files_ && LockReport(fd) == ReportLock::kHeldByAnother)
      return refuse(kDosSharingViolation, EWOULDBLOCK);
    if (ftruncate(fd, 0) != 0) return refuse(kDosAccessDenied, errno);
  }
  // Writes wait for a slow reader as any writer's do.
  if (!wait_for_pipe_ends_) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return 0;
}

// An existing file is found whatever the case of its host name and emptied; a new one takes
// the name given, in upper case, and is not cut to 8.3.
std::uint16_t DosFileSystem::TextFileCreate(DosTextFile& file, const Text& name) {
  file.handle = 0;
  Sink sink = Sink::kFile;
  int fd = -1;
  if (dos::SameName(name.view(), "CON")) {
    sink = Sink::kConsole;
    NoteCreated("CON", true);
  } else if (dos::SameName(name.view(), "NUL")) {
    sink = Sink::kNull;
    NoteCreated("NUL", true);
  } else {
    dos::Location dir;
    std::string leaf;
    std::uint16_t code =
        name.empty() ? kDosPathNotFound : drives_.ResolveParent(name.view(), dir, leaf);
    if (code == 0 && leaf.empty()) code = kDosAccessDenied;  // a directory
    std::string host;
    int host_errno = 0;
    if (code == 0) {
      host = drives_.FindHost(dir, leaf);
      if (host.empty()) {
        if (CanCreate(leaf))
          host = dos::JoinHost(drives_.HostPath(dir), dos::DosToHost(dos::DosNameUpper(leaf)));
        else
          code = kDosPathNotFound;
      }
    }
    if (code == 0) code = OpenTextHost(host, fd, host_errno);
    if (code != 0) {
      FailHost(code, host_errno);
      return code;
    }
    // Created or emptied from here on, even if no handle is left for it.
    NoteCreated(host, false);
  }
  TextFile* f = text_files_.Add(file.handle);
  if (f == nullptr) {
    if (fd >= 0) close(fd);
    file.handle = 0;
    Fail(kDosTooManyOpenFiles);
    return kDosTooManyOpenFiles;
  }
  f->sink = sink;
  f->fd = fd;
  f->buffer = std::make_unique<std::uint8_t[]>(kBufferSize);
  return 0;
}

void DosFileSystem::NoteCreated(std::string name, bool dos_device) {
  for (const CreatedTextFile& known : created_text_files_)
    if (known.dos_device == dos_device && known.name == name) return;
  created_text_files_.push_back({std::move(name), dos_device});
}

bool DosFileSystem::WriteOut(TextFile& f, const std::uint8_t* bytes, std::size_t count) {
  switch (f.sink) {
    case Sink::kNull:
      return true;
    case Sink::kConsole:
      if (console_) console_(std::string_view(reinterpret_cast<const char*>(bytes), count));
      return true;
    case Sink::kFile:
      break;
  }
  while (count > 0) {
    const ssize_t n = write(f.fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Disk full, I/O error: what is left of the output is lost.
    FailHost(kDosWriteFault, n < 0 ? errno : ENOSPC);
    return false;
  }
  return true;
}

void DosFileSystem::Flush(TextFile& f) {
  if (f.used == 0) return;
  WriteOut(f, f.buffer.get(), f.used);
  f.used = 0;
}

DosFileSystem::TextFile* DosFileSystem::WritableTextFile(const DosTextFile& file) {
  if (pending_ != 0) return nullptr;
  TextFile* f = text_files_.Find(file.handle);
  if (f == nullptr) Fail(kDosInvalidHandle);
  return f;
}

// The caller has gathered the block already: it goes out as it is, after what the buffer
// holds, without a second copy.
void DosFileSystem::TextFileWriteBlock(DosTextFile& file, const std::uint8_t* bytes,
                                       std::size_t count) {
  TextFile* f = WritableTextFile(file);
  if (f == nullptr || count == 0 || bytes == nullptr) return;
  Flush(*f);
  if (pending_ == 0) WriteOut(*f, bytes, count);
}

void DosFileSystem::WriteBuffered(DosTextFile& file, const std::uint8_t* bytes, std::size_t count) {
  TextFile* f = WritableTextFile(file);
  if (f == nullptr || count == 0) return;
  if (f->used + count > kBufferSize) {
    Flush(*f);
    if (pending_ != 0) return;
  }
  std::memcpy(f->buffer.get() + f->used, bytes, count);
  f->used += count;
}

void DosFileSystem::TextFileWrite(DosTextFile& file, const Text& text) {
  WriteBuffered(file, text.data(), text.size());
}

void DosFileSystem::TextFileWriteLine(DosTextFile& file) {
  static constexpr std::uint8_t kLineEnd[2] = {0x0D, 0x0A};
  WriteBuffered(file, kLineEnd, 2);
}

void DosFileSystem::TextFileClose(DosTextFile& file) {
  if (TextFile* f = text_files_.Find(file.handle)) {
    if (pending_ == 0) Flush(*f);
    if (f->fd >= 0 && close(f->fd) != 0 && errno != EINTR && pending_ == 0)
      FailHost(kDosWriteFault, errno);
    text_files_.Remove(file.handle);
  }
  file.handle = 0;
}

void DosFileSystem::CloseTextFiles() {
  text_files_.RemoveEach([this](TextFile& f) {
    if (pending_ == 0) Flush(f);
    if (f.fd >= 0) close(f.fd);
  });
}

std::uint16_t DosFileSystem::TakeIoError() {
  const std::uint16_t code = pending_;
  pending_ = 0;
  return code;
}

}  // namespace platform
