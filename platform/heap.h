// The bounded heap: one free-memory pool behind HeapAlloc, HeapFree, HeapResize, HeapAvail and
// HeapMaxAvail.
//
// Blocks are carved first fit from a single pool in units of 8 bytes (kHeapGranule), as the DOS
// heaps did: a block of n bytes takes n rounded up to a multiple of 8, and Avail and MaxAvail
// count in those units exactly, so HeapAlloc(MaxAvail()) succeeds and HeapAlloc(MaxAvail() + 1)
// fails. Freed neighbours coalesce. The bookkeeping lives outside the pool, so a freed block's
// bytes stay as they were until the space is handed out again, and a wrong free (a block that is
// not allocated, or a size other than the one it was allocated with) is refused without
// touching the heap.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace platform {

inline constexpr std::uint32_t kHeapGranule = 8;
inline constexpr std::uint32_t kHeapMaxBlock = 65520;

enum class HeapStatus {
  kOk,
  kBadSize,       // 0 or above kHeapMaxBlock
  kNotAllocated,  // not the start of a block in use
  kWrongSize,     // a block in use, but allocated with another size
  kNoRoom,        // no free extent is large enough
};

class Heap {
 public:
  // The pool holds pool_bytes rounded down to a multiple of kHeapGranule.
  explicit Heap(std::uint32_t pool_bytes);
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // A block of 1 to kHeapMaxBlock bytes, or nullptr (kBadSize or kNoRoom in *status).
  void* Alloc(std::uint32_t size, HeapStatus* status = nullptr);
  // Releases a block allocated with exactly `size` bytes; anything else changes nothing.
  // nullptr is accepted and ignored.
  HeapStatus Free(void* block, std::uint32_t size);
  // Gives a block a new size, keeping its first min(old_size, new_size) bytes. Shrinks in
  // place; grows in place into free space that follows it; otherwise moves to the first
  // extent that fits, counting the block's own space as free. Returns the block's place, or
  // nullptr with the block left as it was.
  void* Resize(void* block, std::uint32_t old_size, std::uint32_t new_size,
               HeapStatus* status = nullptr);

  std::uint32_t Avail() const { return free_total_; }
  // The largest block Alloc can deliver: the largest free extent, at most kHeapMaxBlock.
  std::uint32_t MaxAvail() const;
  // The largest free extent, not capped.
  std::uint32_t LargestFreeExtent() const;

  std::uint32_t pool_bytes() const { return pool_bytes_; }
  std::uint32_t free_extent_count() const { return static_cast<std::uint32_t>(free_.size()); }
  std::uint32_t used_block_count() const { return static_cast<std::uint32_t>(used_.size()); }
  // True when p points into the pool.
  bool Contains(const void* p) const;

  static constexpr std::uint32_t RoundUp(std::uint32_t size) {
    return (size + kHeapGranule - 1) / kHeapGranule * kHeapGranule;
  }

 private:
  // Offset of p in the pool, or -1 when p is not a granule boundary inside it.
  std::int64_t OffsetOf(const void* p) const;
  HeapStatus Check(const void* block, std::uint32_t size, std::uint32_t& offset) const;
  // First extent of at least `bytes`, or -1.
  std::int64_t FindFirstFit(std::uint32_t bytes) const;
  // Takes [offset, offset + bytes) out of the free extent that holds it.
  void Carve(std::uint32_t offset, std::uint32_t bytes);
  // Returns [offset, offset + bytes) to the free extents, joining its neighbours.
  void Release(std::uint32_t offset, std::uint32_t bytes);

  std::uint32_t pool_bytes_;
  std::unique_ptr<std::uint8_t[]> pool_;
  std::map<std::uint32_t, std::uint32_t> free_;  // offset -> bytes, never adjacent
  std::map<std::uint32_t, std::uint32_t> used_;  // offset -> size asked for
  std::uint32_t free_total_ = 0;
};

}  // namespace platform
