#include "engine/chunk_sizes.h"

#include <algorithm>

namespace tolvern {

namespace {

// Halves `chunk` (not below kLeastChunk) until `count` chunks of it take at most `memory`.
std::size_t Fit(const ChunkCost& cost, std::size_t chunk, std::uint64_t count,
                std::uint64_t memory) {
  while (chunk > kLeastChunk && count * cost(chunk, true) > memory)
    chunk = std::max(kLeastChunk, chunk / 2);
  return chunk;
}

// Each slot holds a chunk and its output: many threads get smaller chunks, so that the slots
// together stay within kSlotMemory.
std::size_t WorkerChunk(std::uint64_t part, std::uint64_t slots, const ChunkCost& cost) {
  const std::uint64_t per_byte =
      cost(kWorkerChunkSize, true) * 1024 / kWorkerChunkSize;  // in 1/1024 bytes
  const std::uint64_t fits = kSlotMemory * 1024 / std::max<std::uint64_t>(per_byte, 1);
  const auto chunk = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(std::min(part, fits) / slots, kSmallestChunk, kWorkerChunkSize));
  // Only a format whose runs each take much room (a long name before each) needs more.
  return Fit(cost, chunk, slots, 2 * kSlotMemory);
}

}  // namespace

ChunkSizes SizeChunks(std::uint64_t part, unsigned jobs, std::size_t forced,
                      const ChunkCost& cost) {
  const unsigned jobs_asked = std::max(1u, std::min(jobs, kMaxJobs));
  const std::uint64_t slots = std::uint64_t{kSlotsPerJob} * jobs_asked;
  ChunkSizes sizes;
  // The buffers fit the part: a small one gets small chunks, a few for each thread, and no more
  // threads than chunks.
  sizes.inline_chunk = forced > 0 ? forced
                                  : Fit(cost,
                                        static_cast<std::size_t>(std::clamp<std::uint64_t>(
                                            part, kSmallestChunk, kInlineChunk)),
                                        1, kInlineMemory);
  sizes.worker_chunk = forced > 0 ? forced : WorkerChunk(part, slots, cost);
  sizes.chunks = (part + sizes.worker_chunk - 1) / sizes.worker_chunk;
  sizes.jobs = static_cast<unsigned>(std::min<std::uint64_t>(jobs_asked, sizes.chunks));
  return sizes;
}

}  // namespace tolvern
