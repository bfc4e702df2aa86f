#include "engine/run_format.h"

#include "engine/run_index.h"

namespace tolvern {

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
