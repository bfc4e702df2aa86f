// One chunk of the source in a scan: its bytes (read by position, or in order from a source
// without positions, each with the bytes around it when decoding needs them), each lane's
// characters of them, and what each lane's scan of them found.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/aligned_bytes.h"
#include "engine/byte_source.h"
#include "engine/char_decoder.h"
#include "engine/scan_kernel.h"
#include "engine/scan_lane.h"

namespace tolvern {

// One lane's part of a chunk: its characters, where they lie, and what its scan found. A
// worker's chunk has its own output; one scanned on the caller's thread goes straight to the
// lane's.
struct LaneChunk {
  AlignedBytes own_chars;  // decoded; null: the chunk's bytes are its chars
  std::unique_ptr<std::uint64_t[]> wide_masks;
  std::unique_ptr<std::uint32_t[]> wide_before;
  AlignedBytes out;
  const std::uint8_t* chars = nullptr;
  std::size_t count = 0;
  CharOffsets offsets;
  ChunkEdges edges;
  bool tail_opened = false;  // its trailing members reached the minimum and were written
  std::size_t out_end = 0;   // the end of its own output
  // Merged lanes: the chunk's whole runs, where they were written from (runs_base) and where
  // each ends (in `index`, or a lane's the scan is shared with); the trailing members, when
  // opened, are written by the lane's writer.
  std::unique_ptr<RunIndexEntry[]> index;
  const RunIndexEntry* runs = nullptr;
  std::size_t index_count = 0;
  const std::uint8_t* runs_base = nullptr;

  std::uint64_t FirstOffset() const { return count > 0 ? offsets.At(0) : offsets.base; }
};

// The memory a chunk of `size` bytes takes, its own output included or not.
std::uint64_t ChunkMemory(const ScanContext& s, std::size_t size, bool own_output);

struct Chunk {
  // The buffers of a chunk of up to `size` bytes; `ok` tells whether they could all be had.
  Chunk(std::size_t size, const ScanContext& s, bool own_output);

  // The chunk's bytes, on a 64-byte boundary; the bytes before them are the context's.
  std::uint8_t* data() { return in.get() + kBufferAlignment; }

  bool ok = false;
  AlignedBytes in;
  std::vector<LaneChunk> lanes;
  std::uint64_t offset = 0;  // of its first byte in the source
  std::size_t got = 0;       // bytes read
  bool failed = false;       // a positional read failed
  bool last = false;         // nothing follows: the read came back short or failed
  bool no_memory = false;    // its scan could not have the memory it needed
  ChunkContext context;      // the bytes around it, when read with them
  // Worker threads: the chunk the slot may be read into next, and k + 1 once chunk k is in,
  // each slot with its own lock, so that hand-overs of different slots never meet.
  std::mutex turn;
  std::condition_variable changed;
  std::uint64_t free = 0;
  std::uint64_t ready = 0;
};

// Reads `want` bytes at `offset` by position, and `context` bytes before them and after them
// (fewer at the source's edges).
void ReadChunkAt(const ByteSource& source, Chunk& c, std::uint64_t offset, std::size_t want,
                 unsigned context);

// A source read in order, with context: the last bytes of each read are held back to be the
// chunk's bytes after and the next one's first, and its last bytes are kept to be the next
// one's bytes before.
struct InOrderCarry {
  unsigned previous_count = 0;
  std::uint8_t previous[kMostContextBytes] = {};  // the last of them last
  unsigned pending_count = 0;
  std::uint8_t pending[kMostContextBytes] = {};
  bool ended = false;
};

// Reads the next `want` bytes in order (a pipe gives what has arrived), with `context` bytes
// around them kept in `carry` (0: without context, `carry` unused).
void ReadChunkInOrder(ByteSource& source, Chunk& c, std::uint64_t offset, std::size_t want,
                      unsigned context, InOrderCarry& carry);

// Each lane's characters of the chunk's bytes.
void DecodeLanes(const ScanContext& s, Chunk& c);

// A lane that shares another's scan takes its results.
void TakeSharedScan(const LaneChunk& from, LaneChunk& to);

// The lane's own runs of the chunk, written at `out`, and its trailing members when they
// already reach the minimum: neither depends on the chunks before it.
std::uint8_t* ScanOwnRuns(const ScanContext& s, const ScanLane& lane, LaneChunk& l,
                          std::uint8_t* out);

}  // namespace tolvern
