/*
 * Keeps the oldest bytes in a vector, from head_ on, and later ones in a scratch file. Push adds
 * to memory only while the file has no unread bytes, which keeps the order; Refill brings file
 * bytes up, and Peek and Pop copy from memory alone. A scratch file failure sets failed_, and Push
 * then refuses everything.
 */
#include "engine/spill_queue.h"

#include <algorithm>
#include <cstring>

namespace tolvern {

SpillQueue::SpillQueue(std::size_t memory_limit)
    : limit_(std::max<std::size_t>(memory_limit, 64)) {}

SpillQueue::~SpillQueue() {
  platform::ScratchFileClose(file_);
}

bool SpillQueue::Push(const std::uint8_t* bytes, std::size_t count) {
  if (failed_) return false;
  if (count == 0) return true;
  const std::size_t held = memory_.size() - head_;
  if (file_end_ == file_read_ && held + count <= limit_) {
    // Taken bytes are shifted out only when the append would pass the limit: with limit 64, head_
    // 40 and 60 bytes stored, pushing 10 moves the 20 held to the front and ends at 30.
    if (head_ > 0 && memory_.size() + count > limit_) {
      memory_.erase(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    memory_.insert(memory_.end(), bytes, bytes + count);
    memory_peak_ = std::max(memory_peak_, memory_.size());
    return true;
  }
  // Behind what is in the file already, or too much for memory: to the file.
  if (file_.descriptor < 0 && !platform::ScratchFileOpen(file_)) return failed_ = true, false;
  if (file_end_ == file_read_ && file_.size > 0) {
    platform::ScratchFileEmpty(file_);
    file_read_ = file_end_ = file_.size;
  }
  if (!platform::ScratchFileAppend(file_, bytes, count)) return failed_ = true, false;
  file_end_ = file_.size;
  return true;
}

bool SpillQueue::Refill(std::size_t want) {
  if (head_ > 0) {
    memory_.erase(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  while (memory_.size() < want && file_read_ < file_end_) {
    // Reads ahead to the limit even for a small want: want 1, limit 64 and 200 bytes in the file
    // takes 64. A want above the limit is met in full.
    const std::size_t take = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max(want, limit_) - memory_.size(), file_end_ - file_read_));
    const std::size_t at = memory_.size();
    memory_.resize(at + take);
    const std::size_t got =
        platform::ScratchFileReadAt(file_, file_read_, memory_.data() + at, take);
    memory_.resize(at + got);
    file_read_ += got;
    if (got < take) return failed_ = true, false;
  }
  memory_peak_ = std::max(memory_peak_, memory_.size());
  return true;
}

bool SpillQueue::Peek(std::uint8_t* out, std::size_t count) {
  if (memory_.size() - head_ < count && !Refill(count)) return false;
  std::memcpy(out, memory_.data() + head_, count);
  return true;
}

bool SpillQueue::Pop(std::uint8_t* out, std::size_t count) {
  while (count > 0) {
    if (memory_.size() == head_ && !Refill(1)) return false;
    // Refill also succeeds when the file has nothing left, so memory still empty here means more
    // was asked than the queue held.
    if (memory_.size() == head_) return failed_ = true, false;
    const std::size_t take = std::min(count, memory_.size() - head_);
    if (out != nullptr) {
      std::memcpy(out, memory_.data() + head_, take);
      out += take;
    }
    head_ += take;
    count -= take;
  }
  if (head_ == memory_.size()) {
    memory_.clear();
    head_ = 0;
  }
  return true;
}

}  // namespace tolvern
