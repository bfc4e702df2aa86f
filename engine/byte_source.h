// The engine's view of its source: a file of the DOS file system, or a range of real-mode
// memory, with the four operations of the byte-by-byte reading (OpenSource, SourceAtEnd,
// ReadSourceByte, SourceSize) and the bulk reads the chunked scan takes. An object closes the
// file it opened when it goes, so that a run the program's end passes through (TerminateProgram
// from a hook) leaves no file open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scan_types.h"
#include "platform/services.h"

namespace tolvern {

class ByteSource {
 public:
  ByteSource() = default;
  ~ByteSource() { Close(); }
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // The source the settings name: the file SourceName, opened for reading; or, with SourceName
  // empty, the memory from FirstSegment * 16 through LastSegment * 16 + 15, which is a source
  // when FirstSegment + LastSegment is above 0. Closes the one before.
  bool OpenSource(const ScanSettings& settings);
  // A file the caller opened (a launcher's host file that no DOS name reaches), read from here
  // on as OpenSource's file is, and closed by this object. Closes the one before.
  void TakeFile(const platform::DosFile& file);
  bool SourceAtEnd();
  std::uint8_t ReadSourceByte();
  // The file's size at the time of the call, or (Last - First + 1) * 16.
  std::uint64_t SourceSize();

  // Up to `count` next bytes; how many were read (0 at the end).
  std::size_t ReadBlock(std::uint8_t* buffer, std::size_t count);
  // Skips up to `count` next bytes (reading them); how many there were.
  std::uint64_t Skip(std::uint64_t count);
  // True when a file source failed to read before its end.
  bool ReadFailed();
  void Close();
  bool IsOpen() const { return open_; }

  // Whether bytes can be read by position, from any thread: a regular file.
  bool CanReadAt() const;
  // Up to `count` bytes from `offset` (CanReadAt only); fewer at the end or when the read fails,
  // which sets `failed`. The position of ReadBlock is not moved.
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
                     bool& failed) const;

 private:
  bool is_file_ = false;
  bool open_ = false;
  platform::DosFile file_;
  // Memory: linear addresses, kept 64-bit so that no segment numbers overflow them.
  std::int64_t next_address_ = 0;
  std::int64_t last_address_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace tolvern
