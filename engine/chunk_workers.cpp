#include "engine/chunk_workers.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace tolvern {

ChunkWorkers::ChunkWorkers(const ByteSource& source, const ScanContext& s,
                           std::vector<std::unique_ptr<Chunk>>& slots, std::size_t chunk,
                           std::uint64_t start, std::uint64_t end, std::uint64_t last_index,
                           unsigned jobs)
    : source_(source),
      s_(s),
      slots_(slots),
      chunk_(chunk),
      start_(start),
      end_(end),
      limit_(last_index) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    slots_[i]->free = i;
    slots_[i]->ready = 0;
  }
  for (unsigned i = 0; i < jobs; ++i) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // fewer threads, or none: the caller then scans on its own
    } catch (const std::bad_alloc&) {
      break;
    }
  }
}

ChunkWorkers::~ChunkWorkers() {
  stop_.store(true, std::memory_order_relaxed);
  // Frees every slot, so that no worker waits for one.
  for (std::unique_ptr<Chunk>& slot : slots_) {
    {
      const std::lock_guard<std::mutex> lock(slot->turn);
      slot->free = kNoChunk;
    }
    slot->changed.notify_all();
  }
  for (std::thread& t : threads_) t.join();
}

Chunk& ChunkWorkers::Take(std::uint64_t k) {
  Chunk& c = Slot(k);
  std::unique_lock<std::mutex> lock(c.turn);
  c.changed.wait(lock, [&] { return c.ready == k + 1; });
  return c;
}

void ChunkWorkers::Release(std::uint64_t k) {
  Chunk& c = Slot(k);
  {
    const std::lock_guard<std::mutex> lock(c.turn);
    c.free = k + slots_.size();
  }
  c.changed.notify_all();  // a worker a round further on may wait for it too
}

void ChunkWorkers::Scan(std::uint64_t k, Chunk& c) {
  const std::uint64_t offset = start_ + k * chunk_;
  ReadChunkAt(source_, c, offset,
              static_cast<std::size_t>(std::min<std::uint64_t>(chunk_, end_ - offset)), s_.context);
  c.no_memory = false;
  DecodeLanes(s_, c);
  for (std::size_t i = 0; i < s_.lanes.size(); ++i) {
    LaneChunk& l = c.lanes[i];
    l.out_end = 0;
    if (c.got == 0) continue;
    if (s_.lanes[i].same_as != ScanLane::kOwnScan) {
      TakeSharedScan(c.lanes[s_.lanes[i].same_as], l);
      continue;
    }
    // A format that needs memory of its own and cannot have it ends the scan there.
    try {
      l.out_end =
          static_cast<std::size_t>(ScanOwnRuns(s_, s_.lanes[i], l, l.out.get()) - l.out.get());
    } catch (const std::bad_alloc&) {
      c.no_memory = true;
    }
  }
  if (c.last || c.no_memory) {
    std::uint64_t limit = limit_.load(std::memory_order_relaxed);
    while (k < limit && !limit_.compare_exchange_weak(limit, k, std::memory_order_release)) {
    }
  }
}

void ChunkWorkers::Work() {
  for (;;) {
    const std::uint64_t k = next_.fetch_add(1, std::memory_order_relaxed);
    // Nothing after a short chunk is wanted: the source ends there.
    if (k > limit_.load(std::memory_order_acquire)) return;
    // The slot is free once the chunk that had it before is written.
    Chunk& c = Slot(k);
    {
      std::unique_lock<std::mutex> lock(c.turn);
      c.changed.wait(lock, [&] { return c.free >= k; });
    }
    if (stop_.load(std::memory_order_relaxed)) return;
    Scan(k, c);
    {
      const std::lock_guard<std::mutex> lock(c.turn);
      c.ready = k + 1;
    }
    c.changed.notify_all();
  }
}

}  // namespace tolvern
