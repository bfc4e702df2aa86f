// What the runs a scan finds become in the output. The report's own format writes each run's
// characters (code page 866 bytes) and CR LF; other formats (a run's offset first, JSON) take
// the same runs with the offset in the source of each one's first byte.
//
// A scan hands a format the runs that begin and end inside one chunk whole, possibly on a
// worker thread, and a run that crosses a chunk's edge in pieces, in order, on one thread:
// Open with the offset of its first byte, Piece for its bytes, Close at its end. Every call
// writes at `out`, which has room for MaxOutput of the source bytes involved (and HeldOutput),
// and returns the end of what it wrote. Whole and the scans must not depend on anything but
// their arguments; a format may hold bytes of a run given in pieces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/char_writing.h"
#include "engine/scan_kernel.h"

namespace tolvern {

class RunFormat {
 public:
  virtual ~RunFormat() = default;

  // The most bytes `count` bytes of source can become, whole runs and pieces of runs together,
  // plus the 64 bytes behind its end that a kernel may overwrite.
  virtual std::size_t MaxOutput(std::size_t count) const = 0;
  // The chunk's whole runs, written at `out` (advanced); where the chunk's edge runs are.
  // `bytes` (its characters) has kScanSlack readable bytes behind `count`; `offsets` gives
  // each one's offset in the source. Each run goes to Whole, unless the kernels write the
  // format's lines themselves.
  virtual ChunkEdges ScanChunk(const ScanKernel& kernel, const ScanTables& tables,
                               const RunShape& shape, const std::uint8_t* bytes, std::size_t count,
                               const CharOffsets& offsets, std::uint8_t*& out) const {
    return kernel.format_runs(tables, shape, bytes, count, offsets, *this, out);
  }

  // The same, each whole run indexed at `entries` (room: MostRuns of the chunk) from `out`'s
  // start, how many to `indexed`: for the merge of several lanes. Through Whole by default.
  virtual ChunkEdges ScanChunkIndexed(const ScanKernel& kernel, const ScanTables& tables,
                                      const RunShape& shape, const std::uint8_t* bytes,
                                      std::size_t count, const CharOffsets& offsets,
                                      std::uint8_t*& out, RunIndexEntry* entries,
                                      std::size_t& indexed) const;
  // What the indexed runs' bytes still need to be written as (the merge writes them so), or
  // null when they are final.
  virtual const CharWriting* IndexedWriting() const { return nullptr; }
  // Formats whose indexed runs are the characters as they are, the same for every lane but
  // for IndexedWriting, give one key for them all (else null): lanes that read the same bytes
  // with the same classes in them share one scan.
  virtual const void* SharedRunsKey() const { return nullptr; }

  // The most bytes what a format holds back of the pieces it was given (a run across chunks)
  // may still become: room every later call's output needs beside its own.
  virtual std::size_t HeldOutput() const { return 0; }

  virtual std::uint8_t* Open(std::uint8_t* out, std::uint64_t offset) const = 0;
  virtual std::uint8_t* Piece(std::uint8_t* out, const std::uint8_t* bytes,
                              std::size_t count) const = 0;
  virtual std::uint8_t* Close(std::uint8_t* out) const = 0;

  // A whole run, for the kernels' generic path.
  virtual std::uint8_t* Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                              std::uint64_t offset) const {
    return Close(Piece(Open(out, offset), bytes, count));
  }
};

}  // namespace tolvern
