/*
 * Reads a source in order, either a file through the platform's DOS calls or a memory range one
 * byte at a time. ReadSourceByte, ReadBlock and Skip share one position, so they can be mixed,
 * while ReadAt takes its own offset and leaves that position alone. Opening or taking a source
 * closes the one before.
 */
#include "engine/byte_source.h"

#include <algorithm>

namespace tolvern {

namespace {

// Address 0x12345 is read as segment 0x1234, offset 5.
std::uint8_t ReadMemoryAt(std::int64_t address) {
  return platform::ReadMemoryByte(static_cast<std::uint16_t>(address / 16),
                                  static_cast<std::uint16_t>(address % 16));
}

}  // namespace

// With the last address below the next one, a closed object counts as a memory source at its end.
void ByteSource::Close() {
  if (open_ && is_file_) platform::FileClose(file_);
  is_file_ = false;
  open_ = false;
  file_ = platform::DosFile{};
  next_address_ = 0;
  last_address_ = -1;
  size_ = 0;
}

bool ByteSource::OpenSource(const ScanSettings& settings) {
  Close();
  if (!settings.SourceName.empty()) {
    // Set before the open, so that after a failed one the file branches see open_ false and report
    // the end and no bytes.
    is_file_ = true;
    open_ = platform::FileOpen(file_, settings.SourceName) == 0;
    return open_;
  }
  const std::int64_t first = settings.FirstSegment;
  const std::int64_t last = settings.LastSegment;
  // Segments 0x40 through 0x41 give addresses 1024 through 1055, 32 bytes.
  next_address_ = first * 16;
  last_address_ = last * 16 + 15;
  size_ = std::max<std::int64_t>(0, (last - first + 1) * 16);
  open_ = first + last > 0;
  return open_;
}

void ByteSource::TakeFile(const platform::DosFile& file) {
  Close();
  is_file_ = true;
  file_ = file;
  open_ = file.handle != 0;
}

bool ByteSource::SourceAtEnd() {
  if (is_file_) return !open_ || platform::FileAtEnd(file_);
  return next_address_ > last_address_;
}

// A memory read is not checked against the last address, so SourceAtEnd must be asked first.
std::uint8_t ByteSource::ReadSourceByte() {
  if (is_file_) return open_ ? platform::FileReadByte(file_) : 0;
  return ReadMemoryAt(next_address_++);
}

std::uint64_t ByteSource::SourceSize() {
  if (is_file_) return open_ ? platform::FileLength(file_) : 0;
  return static_cast<std::uint64_t>(size_);
}

std::size_t ByteSource::ReadBlock(std::uint8_t* buffer, std::size_t count) {
  if (is_file_) return open_ ? platform::FileReadBlock(file_, buffer, count) : 0;
  std::size_t n = 0;
  while (n < count && next_address_ <= last_address_) buffer[n++] = ReadMemoryAt(next_address_++);
  return n;
}

std::uint64_t ByteSource::Skip(std::uint64_t count) {
  if (!is_file_) {
    const std::uint64_t left = next_address_ > last_address_
                                   ? 0
                                   : static_cast<std::uint64_t>(last_address_ - next_address_ + 1);
    const std::uint64_t n = std::min(count, left);
    next_address_ += static_cast<std::int64_t>(n);
    return n;
  }
  // A file is skipped by reading it away: 40000 bytes take blocks of 16384, 16384 and 7232. An
  // empty read ends the loop early.
  std::uint8_t scratch[16 * 1024];
  std::uint64_t done = 0;
  while (done < count) {
    const std::size_t got = ReadBlock(
        scratch, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof scratch, count - done)));
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool ByteSource::ReadFailed() {
  return is_file_ && open_ && platform::FileReadError(file_) != 0;
}

bool ByteSource::CanReadAt() const {
  return is_file_ && open_ && platform::FileCanReadAt(file_);
}

std::size_t ByteSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count,
                               bool& failed) const {
  std::uint16_t error = 0;
  const std::size_t got = platform::FileReadAt(file_, offset, buffer, count, error);
  // `failed` is only ever set, not cleared, so the caller starts it at false and can gather
  // several reads in it.
  if (error != 0) failed = true;
  return got;
}

}  // namespace tolvern
