// Threads that read and scan a file's chunks in turn, each into a slot of its own, while the
// calling thread takes the chunks in order and gives each slot back once written. They never
// call the hooks, nor anything that could end the program, and are stopped and joined when
// the object goes, the program's end included.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/chunk.h"

namespace tolvern {

class ChunkWorkers {
 public:
  // Up to `jobs` threads over the chunks of `chunk` bytes from `start` (the last at
  // `last_index`, or where the source comes back short) up to `end`.
  ChunkWorkers(const ByteSource& source, const ScanContext& s,
               std::vector<std::unique_ptr<Chunk>>& slots, std::size_t chunk, std::uint64_t start,
               std::uint64_t end, std::uint64_t last_index, unsigned jobs);
  ~ChunkWorkers();
  ChunkWorkers(const ChunkWorkers&) = delete;
  ChunkWorkers& operator=(const ChunkWorkers&) = delete;

  // Whether any thread could be started (none: the caller scans on its own).
  bool started() const { return !threads_.empty(); }

  // Chunk `k`, once scanned.
  Chunk& Take(std::uint64_t k);
  // The writer is done with chunk `k`: its slot may take the chunk a round later.
  void Release(std::uint64_t k);

 private:
  static constexpr std::uint64_t kNoChunk = ~std::uint64_t{0};

  Chunk& Slot(std::uint64_t k) { return *slots_[k % slots_.size()]; }
  void Work();
  // Reads and scans chunk `k` into its slot.
  void Scan(std::uint64_t k, Chunk& c);

  const ByteSource& source_;
  const ScanContext& s_;
  std::vector<std::unique_ptr<Chunk>>& slots_;
  const std::size_t chunk_;
  const std::uint64_t start_, end_;
  std::atomic<std::uint64_t> next_{0};  // the next chunk to read
  std::atomic<std::uint64_t> limit_;    // the last chunk that may be read
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace tolvern
