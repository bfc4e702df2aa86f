// A queue of bytes that holds at most a given amount in memory and puts the rest aside in a
// scratch file of the host's (platform::ScratchFile), so that what waits to be written can
// grow as long as the disk allows while the memory stays bounded. First in, first out: once
// bytes go to the file, later ones follow them there until the file has been read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/services.h"

namespace tolvern {

class SpillQueue {
 public:
  explicit SpillQueue(std::size_t memory_limit);
  ~SpillQueue();
  SpillQueue(const SpillQueue&) = delete;
  SpillQueue& operator=(const SpillQueue&) = delete;

  // False once the scratch file could not be made, written or read back: the queue has then
  // lost bytes, and says so from then on.
  bool Push(const std::uint8_t* bytes, std::size_t count);
  std::uint64_t size() const { return (memory_.size() - head_) + (file_end_ - file_read_); }
  bool empty() const { return size() == 0; }
  // The first `count` bytes (count <= size()), left in the queue.
  bool Peek(std::uint8_t* out, std::size_t count);
  // Takes the first `count` bytes (count <= size()) into `out` (null: dropped).
  bool Pop(std::uint8_t* out, std::size_t count);
  bool failed() const { return failed_; }
  // The most the memory has held at once (tests).
  std::size_t memory_peak() const { return memory_peak_; }

 private:
  // Moves bytes from the file to memory until memory holds `want` bytes or the file is empty.
  bool Refill(std::size_t want);

  const std::size_t limit_;
  std::vector<std::uint8_t> memory_;  // the oldest bytes: [head_, end)
  std::size_t head_ = 0;
  platform::ScratchFile file_;
  std::uint64_t file_read_ = 0;  // the file's bytes [file_read_, file_end_) follow memory's
  std::uint64_t file_end_ = 0;
  bool failed_ = false;
  std::size_t memory_peak_ = 0;
};

}  // namespace tolvern
