#include "engine/run_format.h"

namespace tolvern {

namespace {

// The runs a chunk's scan writes whole, in their final format, with where each one's bytes end
// and the offset of its first character: what the merge of several lanes takes them by. One
// indexing format is made for each chunk's scan (it fills that chunk's index), over the lane's
// final format, which it forwards every call to.
class IndexingFormat final : public RunFormat {
 public:
  // Writes at `base` on, and indexes into `entries` (room: MostRuns of the chunk).
  IndexingFormat(const RunFormat& format, const std::uint8_t* base, RunIndexEntry* entries)
      : format_(format), base_(base), entries_(entries) {}

  std::size_t count() const { return count_; }

  std::size_t MaxOutput(std::size_t count) const override { return format_.MaxOutput(count); }
  // Every run goes through Whole, to be indexed.
  ChunkEdges ScanChunk(const ScanKernel& kernel, const ScanTables& tables, const RunShape& shape,
                       const std::uint8_t* bytes, std::size_t count, const CharOffsets& offsets,
                       std::uint8_t*& out) const override {
    return kernel.format_runs(tables, shape, bytes, count, offsets, *this, out);
  }
  std::uint8_t* Open(std::uint8_t* out, std::uint64_t offset) const override {
    return format_.Open(out, offset);
  }
  std::uint8_t* Piece(std::uint8_t* out, const std::uint8_t* bytes,
                      std::size_t count) const override {
    return format_.Piece(out, bytes, count);
  }
  std::uint8_t* Close(std::uint8_t* out) const override { return format_.Close(out); }
  std::uint8_t* Whole(std::uint8_t* out, const std::uint8_t* bytes, std::size_t count,
                      std::uint64_t offset) const override {
    out = format_.Whole(out, bytes, count, offset);
    entries_[count_++] = {offset, static_cast<std::size_t>(out - base_)};
    return out;
  }

 private:
  const RunFormat& format_;
  const std::uint8_t* base_;
  RunIndexEntry* entries_;
  // The format is the one chunk's scan's, on one thread: the index grows as it writes.
  mutable std::size_t count_ = 0;
};

}  // namespace

ChunkEdges RunFormat::ScanChunkIndexed(const ScanKernel& kernel, const ScanTables& tables,
                                       const RunShape& shape, const std::uint8_t* bytes,
                                       std::size_t count, const CharOffsets& offsets,
                                       std::uint8_t*& out, RunIndexEntry* entries,
                                       std::size_t& indexed) const {
  const IndexingFormat indexing(*this, out, entries);
  const ChunkEdges edges = indexing.ScanChunk(kernel, tables, shape, bytes, count, offsets, out);
  indexed = indexing.count();
  return edges;
}

}  // namespace tolvern
