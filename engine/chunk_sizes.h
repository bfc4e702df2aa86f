// How a scan cuts its part of the source into chunks: one size for chunks read on the calling
// thread, one for the workers' slots, and how many workers are worth starting. A pure function
// of the part's size, the jobs asked and what a chunk costs in memory, so that the limits can
// be held to on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tolvern {

// Chunks read on the caller's thread: small enough to stay in the second-level cache with
// their output between the read and the write.
inline constexpr std::size_t kInlineChunk = 64 * 1024;
// Chunks for worker threads: large enough that handing one over costs nothing next to it.
inline constexpr std::size_t kWorkerChunkSize = 512 * 1024;
// Chunks are no smaller, however small the source (unless a test asks, or a format whose runs
// each take much room, such as a long name before each, needs them smaller).
inline constexpr std::size_t kSmallestChunk = 16 * 1024;
inline constexpr std::size_t kLeastChunk = 1024;
// What the worker threads' slots may take together, however many there are; and the caller's
// own chunk.
inline constexpr std::uint64_t kSlotMemory = 40 << 20;
inline constexpr std::uint64_t kInlineMemory = 16 << 20;
// Slots per worker: while the writer takes one chunk, the workers have the next ones in hand.
inline constexpr unsigned kSlotsPerJob = 2;
// More threads than this gain nothing (the report is written by one) and only cost memory.
inline constexpr unsigned kMaxJobs = 64;

// The memory a chunk of `size` bytes takes, with its own output or without.
using ChunkCost = std::function<std::uint64_t(std::size_t size, bool own_output)>;

struct ChunkSizes {
  std::size_t inline_chunk = 0;  // chunks read on the calling thread
  std::size_t worker_chunk = 0;  // chunks the workers read into their slots
  std::uint64_t chunks = 0;      // the part in worker chunks
  unsigned jobs = 0;             // workers worth starting: no more than there are chunks
};

// The sizes for a part of `part` bytes (as it stands now) with `jobs` asked; `forced` (above
// 0) is the size of every chunk, as tests ask.
ChunkSizes SizeChunks(std::uint64_t part, unsigned jobs, std::size_t forced, const ChunkCost& cost);

}  // namespace tolvern
