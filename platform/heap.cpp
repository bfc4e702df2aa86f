/*
 * Hands out blocks from one fixed pool and keeps two ordered maps beside it: free extents by
 * offset, and blocks in use with the size asked for. Allocation takes the lowest extent that fits
 * and records the block; freeing checks pointer and size before it gives the range back. Resizing
 * combines these steps. Carve and Release alone change the free extents and their running total,
 * so the two stay in step.
 */
#include "platform/heap.h"

#include <algorithm>
#include <cstring>

namespace platform {

// pool_ is sized from pool_bytes_, so the class must declare pool_bytes_ first. A request for 20
// bytes gives a pool of 16.
Heap::Heap(std::uint32_t pool_bytes)
    : pool_bytes_(pool_bytes / kHeapGranule * kHeapGranule),
      pool_(std::make_unique<std::uint8_t[]>(std::max<std::uint32_t>(pool_bytes_, 1))) {
  if (pool_bytes_ > 0) Release(0, pool_bytes_);
}

Heap::~Heap() = default;

bool Heap::Contains(const void* p) const {
  const auto* b = static_cast<const std::uint8_t*>(p);
  return b >= pool_.get() && b < pool_.get() + pool_bytes_;
}

std::int64_t Heap::OffsetOf(const void* p) const {
  if (p == nullptr || !Contains(p)) return -1;
  const auto offset = static_cast<std::int64_t>(static_cast<const std::uint8_t*>(p) - pool_.get());
  // A pointer inside a granule cannot be a block's start, as every block begins at a multiple of
  // 8.
  return offset % kHeapGranule == 0 ? offset : -1;
}

HeapStatus Heap::Check(const void* block, std::uint32_t size, std::uint32_t& offset) const {
  const std::int64_t at = OffsetOf(block);
  if (at < 0) return HeapStatus::kNotAllocated;
  const auto it = used_.find(static_cast<std::uint32_t>(at));
  if (it == used_.end()) return HeapStatus::kNotAllocated;
  // The size compared is the one asked for, not the rounded one: a block allocated with 10 bytes
  // takes 16, yet giving 16 here yields kWrongSize.
  if (it->second != size) return HeapStatus::kWrongSize;
  offset = it->first;
  return HeapStatus::kOk;
}

std::uint32_t Heap::LargestFreeExtent() const {
  std::uint32_t largest = 0;
  for (const auto& [offset, bytes] : free_) largest = std::max(largest, bytes);
  return largest;
}

std::uint32_t Heap::MaxAvail() const {
  return std::min(LargestFreeExtent(), kHeapMaxBlock);
}

std::int64_t Heap::FindFirstFit(std::uint32_t bytes) const {
  for (const auto& [offset, extent] : free_)
    if (extent >= bytes) return offset;
  return -1;
}

void Heap::Carve(std::uint32_t offset, std::uint32_t bytes) {
  auto it = free_.upper_bound(offset);
  --it;  // the extent starting at or before offset; callers guarantee it holds the range
  const std::uint32_t start = it->first;
  const std::uint32_t end = start + it->second;
  free_.erase(it);
  // What is left on either side stays free: taking 16 bytes at 8 from an extent 0 to 40 leaves 0
  // to 8 and 24 to 40.
  if (offset > start) free_[start] = offset - start;
  if (offset + bytes < end) free_[offset + bytes] = end - (offset + bytes);
  free_total_ -= bytes;
}

void Heap::Release(std::uint32_t offset, std::uint32_t bytes) {
  std::uint32_t start = offset;
  std::uint32_t end = offset + bytes;
  auto next = free_.lower_bound(offset);
  if (next != free_.end() && next->first == end) {
    end += next->second;
    next = free_.erase(next);
  }
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == start) {
      start = prev->first;
      free_.erase(prev);
    }
  }
  free_[start] = end - start;
  free_total_ += bytes;
}

void* Heap::Alloc(std::uint32_t size, HeapStatus* status) {
  HeapStatus result = HeapStatus::kOk;
  void* block = nullptr;
  // The limit is checked before rounding, where a size near the top of 32 bits would wrap round to
  // 0.
  if (size == 0 || size > kHeapMaxBlock) {
    result = HeapStatus::kBadSize;
  } else {
    const std::uint32_t bytes = RoundUp(size);
    const std::int64_t at = FindFirstFit(bytes);
    if (at < 0) {
      result = HeapStatus::kNoRoom;
    } else {
      const auto offset = static_cast<std::uint32_t>(at);
      Carve(offset, bytes);
      used_[offset] = size;
      block = pool_.get() + offset;
    }
  }
  if (status != nullptr) *status = result;
  return block;
}

HeapStatus Heap::Free(void* block, std::uint32_t size) {
  if (block == nullptr) return HeapStatus::kOk;
  std::uint32_t offset = 0;
  const HeapStatus status = Check(block, size, offset);
  if (status != HeapStatus::kOk) return status;
  used_.erase(offset);
  Release(offset, RoundUp(size));
  return HeapStatus::kOk;
}

void* Heap::Resize(void* block, std::uint32_t old_size, std::uint32_t new_size,
                   HeapStatus* status) {
  auto done = [status](HeapStatus s, void* result) {
    if (status != nullptr) *status = s;
    return result;
  };
  if (new_size == 0 || new_size > kHeapMaxBlock) return done(HeapStatus::kBadSize, nullptr);
  std::uint32_t offset = 0;
  if (const HeapStatus s = Check(block, old_size, offset); s != HeapStatus::kOk)
    return done(s, nullptr);

  const std::uint32_t have = RoundUp(old_size);
  const std::uint32_t want = RoundUp(new_size);
  if (want <= have) {
    // From 20 bytes to 10, 24 become 16 and the last 8 go free; from 20 to 18 only the recorded
    // size changes.
    if (want < have) Release(offset + want, have - want);
    used_[offset] = new_size;
    return done(HeapStatus::kOk, block);
  }
  // Growing: into the free extent right behind the block when it is large enough.
  if (const auto next = free_.find(offset + have);
      next != free_.end() && have + next->second >= want) {
    Carve(offset + have, want - have);
    used_[offset] = new_size;
    return done(HeapStatus::kOk, block);
  }
  // Otherwise anywhere, the block's own space included. The pool's bytes are not touched by
  // the bookkeeping, so the contents survive until they are moved.
  Release(offset, have);
  const std::int64_t at = FindFirstFit(want);
  if (at < 0) {
    // used_ still holds the block, so taking the same range out again restores the state from
    // before Release.
    Carve(offset, have);
    return done(HeapStatus::kNoRoom, nullptr);
  }
  const auto target = static_cast<std::uint32_t>(at);
  Carve(target, want);
  // Source and target may overlap: with 8 free bytes at 0 and a 16-byte block at 8 growing to 24,
  // the 16 bytes move from 8 to 0.
  std::memmove(pool_.get() + target, pool_.get() + offset, old_size);
  used_.erase(offset);
  used_[target] = new_size;
  return done(HeapStatus::kOk, pool_.get() + target);
}

}  // namespace platform
