// DOS drives, directories and files over host directories: the state behind the file and
// directory services of platform/services.h, one per machine.
//
// - Drives: C: is the host root unless a mount of C replaces it; other mounts add drives.
//   The current drive is the one holding the start directory (C: first), else the first
//   mounted drive at its root. ".." never leaves a drive's root.
// - Names: the DOS side sees 8.3 names in code page 866 (dos/names.h, dos/directory.h). A path
//   component may also be the host's own name, and '/' separates like '\', so host paths given
//   on a command line resolve as they are.
// - Devices: exactly "CON" (written to MachineConfig::console_device, and read from
//   MachineConfig::console_input when that is given) and "NUL" (empty when read, discarding
//   when written), in any case; "CON.TXT" is a file.
// - Errors: failed opens, creations, writes and directory changes leave a DOS code pending
//   for TakeIoError; while one is pending, text-file writes are skipped. A failed read ends
//   that file and shows in FileReadError. Directory searches leave nothing pending.
// - Host policy (MachineConfig): whether opening a pipe waits for its other end, the host
//   files no text file may be, and whether text files are locked while open.
// - Handles: 0 is never open; a closed or unknown handle reads as at its end.
// - Text files created are remembered, each once, in the order first created, so that a
//   launcher can say at the end what the session wrote.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/dos/drives.h"
#include "platform/dos/handles.h"
#include "platform/services.h"

namespace platform {

struct MachineConfig;

// A text file a machine has created (or emptied): the host path it was opened at, or the DOS
// device it names. What the path holds by the end (a file, a pipe, nothing) is the host's.
struct CreatedTextFile {
  std::string name;  // the host path; for a DOS device its name, "CON" or "NUL"
  bool dos_device = false;
};

class DosFileSystem {
 public:
  explicit DosFileSystem(const MachineConfig& config);
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  // Binary files, read only (files.cpp).
  std::uint16_t FileOpen(DosFile& file, const base::Text& name);
  // The host file at `host_path`, opened as FileOpen opens the one a DOS name reaches: for a
  // launcher's host operand that no DOS name spells (a '\' in its name).
  std::uint16_t FileOpenHost(DosFile& file, const std::string& host_path);
  std::uint8_t FileReadByte(DosFile& file);
  std::size_t FileReadBlock(DosFile& file, std::uint8_t* buffer, std::size_t count);
  std::uint64_t FileLength(DosFile& file);
  bool FileAtEnd(DosFile& file);
  std::uint16_t FileReadError(const DosFile& file) const;
  void FileClose(DosFile& file);
  // Positional reads, safe from several threads at once (positional_read.cpp).
  bool FileCanReadAt(const DosFile& file) const;
  std::size_t FileReadAt(const DosFile& file, std::uint64_t offset, std::uint8_t* buffer,
                         std::size_t count, std::uint16_t& error) const;

  // Text files, written (text_files.cpp).
  std::uint16_t TextFileCreate(DosTextFile& file, const base::Text& name);
  void TextFileWrite(DosTextFile& file, const base::Text& text);
  void TextFileWriteBlock(DosTextFile& file, const std::uint8_t* bytes, std::size_t count);
  void TextFileWriteLine(DosTextFile& file);
  void TextFileClose(DosTextFile& file);
  // What DOS does at a program's end: text files still open are written out and closed (a run
  // broken off leaves its report open). The machine's end does it too.
  void CloseTextFiles();

  std::uint16_t TakeIoError();

  // The text files created so far, each name once, in the order first created; a creation
  // that failed before the host file was opened is not among them.
  const std::vector<CreatedTextFile>& created_text_files() const { return created_text_files_; }

  // Directory search (dir_search.cpp).
  std::uint16_t DirFindFirst(const base::Text& pattern, std::uint8_t attributes, DirEntry& entry);
  std::uint16_t DirFindNext(DirEntry& entry);

  base::Text GetCurrentDir(std::uint8_t drive) const;
  void ChangeDir(const base::Text& path);

  // The host path a DOS file name resolves to, empty when it does not or names a device
  // (diagnostics, tests).
  std::string HostPathOf(const base::Text& name) const;
  // SameDosFile of platform/services.h.
  bool SameFile(const base::Text& a, const base::Text& b) const;
  // A DOS path that names the host path `host_path` (absolute, its links resolved): the drive
  // whose root holds it most closely, the current drive first, then the host names below that
  // root in code page 866 ("C:\tmp\x\in.txt"). Empty when no drive holds it (launchers).
  base::Text DosPathOf(const std::string& host_path) const;

  // The host's errno of the last failed open, creation, write or close; 0 when none failed or
  // the last failure was the DOS side's own (what a launcher tells besides the DOS code).
  int host_error() const { return host_error_; }
  // The host's errno of the last failed read of a file, 0 when none failed.
  int host_read_error() const { return host_read_error_; }
  // Bytes the host has handed to files open for reading so far (a launcher's progress); counted
  // by every thread that reads.
  std::uint64_t bytes_read() const { return bytes_read_.load(std::memory_order_relaxed); }

  // Called between the short waits of a read from a pipe or a device that has nothing to give
  // yet: the machine's idle point, so that the display still shows and a Ctrl-Break still ends
  // the program while a writer keeps its end open and says nothing.
  void SetWaitHook(std::function<void()> hook) { wait_hook_ = std::move(hook); }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  static constexpr std::size_t kMaxOpenFiles = 64;
  static constexpr std::size_t kMaxSearches = 16;

  struct ReadFile {
    int fd = -1;          // -1: the NUL device
    bool regular = true;  // false: a pipe or a device, whose bytes come as they come
    // The descriptor is shared with other processes (the console's input): its flags are left
    // as they are, and a read waits with poll().
    bool shared = false;
    std::uint16_t error = 0;  // DOS code of a failed read; the file then reads as at its end
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t pos = 0, len = 0;
  };
  enum class Sink { kFile, kConsole, kNull };
  struct TextFile {
    Sink sink = Sink::kFile;
    int fd = -1;
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t used = 0;
  };
  struct Search {
    std::uint32_t id = 0;
    std::vector<DirEntry> entries;
    std::size_t next = 0;
  };
  // A host file by the host's identity.
  struct HostId {
    dev_t device;
    ino_t inode;
  };

  // Takes the descriptor of a file opened for reading (-1 for NUL) under a new handle.
  std::uint16_t AddReadFile(DosFile& file, int fd, bool console);
  // Refills the read buffer; false at the end or after a failed read.
  bool Refill(ReadFile& f);
  // A read of the file failed with errno: it reads as at its end from now on.
  void ReadFailed(ReadFile& f) {
    f.error = kDosReadFault;
    host_read_error_ = errno;
  }
  // Whether `host` is a path no text file may be (MachineConfig::never_written).
  bool NeverWritten(const std::string& host) const;
  // Opens the host file of a new or emptied text file; 0, or the DOS code of the failure with
  // the host's errno in `host_errno` (0 for the DOS side's own refusal).
  std::uint16_t OpenTextHost(const std::string& host, int& fd, int& host_errno) const;
  // read(), but a pipe or a device that has nothing yet is waited for with the wait hook called
  // meanwhile.
  ssize_t ReadWaiting(const ReadFile& f, std::uint8_t* buffer, std::size_t count);
  ssize_t ReadShared(const ReadFile& f, std::uint8_t* buffer, std::size_t count);
  // Writes out the text buffer; a failure leaves code 29 pending and drops the buffer.
  void Flush(TextFile& f);
  bool WriteOut(TextFile& f, const std::uint8_t* bytes, std::size_t count);
  // The open text file to write to; nullptr while a code is pending, or (failing with
  // kDosInvalidHandle) when the handle is not open.
  TextFile* WritableTextFile(const DosTextFile& file);
  // Texts and line ends: gathered in the file's buffer, written out when it is full.
  void WriteBuffered(DosTextFile& file, const std::uint8_t* bytes, std::size_t count);
  void NoteCreated(std::string name, bool dos_device);
  void Fail(std::uint16_t code) { pending_ = code; }
  void FailHost(std::uint16_t code, int host_errno) {
    Fail(code);
    host_error_ = host_errno;
  }

  std::function<void(std::string_view)> console_;
  dos::Drives drives_;
  dos::HandleTable<ReadFile, kMaxOpenFiles> read_files_;
  dos::HandleTable<TextFile, kMaxOpenFiles> text_files_;
  std::vector<Search> searches_;
  std::uint32_t next_search_ = 1;
  std::uint16_t pending_ = 0;
  int host_error_ = 0;
  int host_read_error_ = 0;
  std::vector<HostId> never_written_;
  // The never written files not there yet: a text file made in that directory with that name.
  struct HostName {
    HostId directory;
    std::string name;
  };
  std::vector<HostName> never_made_;
  std::vector<CreatedTextFile> created_text_files_;
  bool wait_for_pipe_ends_ = false;
  int console_input_ = -1;
  bool lock_text_files_ = false;
  mutable std::atomic<std::uint64_t> bytes_read_{0};
  std::function<void()> wait_hook_;
};

}  // namespace platform
